#include "framework/reset.h"

namespace morvane {

void resetProcessStateForTests() {
    resetRandomForTests();
    resetPictureFolderForTests();
}

}  // namespace morvane
