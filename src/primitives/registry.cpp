#include "primitives/registry.h"

#include "primitives/square_blur.h"

namespace morvane {

// The vector path the primitives follow is the framework's, and the framework resets it;
// the square blur's wide-sum switch is the primitives' own.
Registration primitivesRegistration() {
    static const ResetHook kResets[] = {
        [] { SquareBlur::wideSumsForTests() = false; },
    };
    return resetsOnly(kResets);
}

}  // namespace morvane
