#include "framework/reset.h"

#include "effects/geometry/SplitFilter.h"
#include "effects/time/DelayGrab.h"
#include "engine/core.h"
#include "engine/filters/animated.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

void resetProcessStateForTests() {
    // The engine's random table is drawn from the generator, so it goes first and the
    // generator is reset after it.
    resetEngineTablesForTests();
    resetRandomForTests();
    resetPictureFolderForTests();
    resetBadTvForTests();
    unpinDelayGrabSeedForTests();
    resetSplitClockForTests();
    zeroedAllocationFailuresForTests() = 0;
}

}  // namespace morvane
