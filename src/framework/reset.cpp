#include "framework/reset.h"

#include "engine/core.h"

namespace morvane {

void resetProcessStateForTests() {
    // The engine's random table is drawn from the generator, so it goes first and the
    // generator is reset after it.
    resetEngineTablesForTests();
    resetRandomForTests();
    resetPictureFolderForTests();
}

}  // namespace morvane
