#include "engine/registry.h"

#include "engine/core.h"
#include "engine/filters/animated.h"

namespace morvane {

Registration engineRegistration() {
    // The random table is drawn from the library's generator: refilled before the generator
    // itself is reset (plugin/registry.h runs the engine's resets first).
    static const ResetHook kResets[] = {resetEngineTablesForTests, resetBadTvForTests};
    return resetsOnly(kResets);
}

}  // namespace morvane
