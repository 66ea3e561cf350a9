#include "framework/reset.h"

#include "effects/time/DelayGrab.h"

namespace morvane {

void resetProcessStateForTests() {
    resetRandomForTests();
    resetPictureFolderForTests();
    unpinDelayGrabSeedForTests();
}

}  // namespace morvane
