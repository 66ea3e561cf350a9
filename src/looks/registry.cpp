#include "looks/registry.h"

#include "looks/vector_loop.h"

namespace morvane {

Registration looksRegistration() {
    static const ResetHook kResets[] = {looks::unpinVectorLoopForTests};
    return resetsOnly(kResets);
}

}  // namespace morvane
