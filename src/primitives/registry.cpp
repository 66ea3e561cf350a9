#include "primitives/registry.h"

#include "primitives/hsv_rows.h"

namespace morvane {

Registration primitivesRegistration() {
    static const ResetHook kResets[] = {hsv::unpinRowLoopForTests};
    return resetsOnly(kResets);
}

}  // namespace morvane
