#include "primitives/registry.h"

#include "primitives/hsv_rows.h"
#include "primitives/square_blur.h"

namespace morvane {

Registration primitivesRegistration() {
    static const ResetHook kResets[] = {
        hsv::unpinRowLoopForTests,
        [] { SquareBlur::wideSumsForTests() = false; },
    };
    return resetsOnly(kResets);
}

}  // namespace morvane
