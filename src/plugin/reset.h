// The reset of the library's process-wide state, for tests only: each test that depends on
// shared state starts from the state a freshly loaded library has. It runs every reset that
// the layers and effect folders register (plugin/registry.h).
#ifndef MORVANE_PLUGIN_RESET_H
#define MORVANE_PLUGIN_RESET_H

// The single resets tests also call by name.
#include "engine/core.h"               // resetEngineTablesForTests
#include "framework/picture_folder.h"  // resetPictureFolderForTests
#include "framework/random.h"          // resetRandomForTests

namespace morvane {

void resetProcessStateForTests();

}  // namespace morvane

#endif
