// Hooks of the merge family (engine ids 2049..2206), read by the engine core: the
// initialiser and the dispatcher of dispatch.cpp. Merges keep no state to carry over.
#include "engine/core.h"
#include "engine/merges/merges.h"

namespace morvane {

EngineFamily mergeFamily() { return {InitMergeAInst, DoMergeEffect, nullptr}; }

}  // namespace morvane
