#include "framework/reset.h"

#include "effects/time/DelayGrab.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

void resetProcessStateForTests() {
    resetRandomForTests();
    resetPictureFolderForTests();
    unpinDelayGrabSeedForTests();
    zeroedAllocationFailuresForTests() = 0;
}

}  // namespace morvane
