// Resets of the library's process-wide state, for tests only: each test that depends on
// shared state starts from the state a freshly loaded library has.
#ifndef MORVANE_FRAMEWORK_RESET_H
#define MORVANE_FRAMEWORK_RESET_H

namespace morvane {

void resetRandomForTests();
void resetPictureFolderForTests();
// The engine random table refilled from a fixed seed (engine/core.h).
void resetEngineTablesForTests();

// Every reset above, as a newly loaded library has it.
void resetProcessStateForTests();

}  // namespace morvane

#endif
