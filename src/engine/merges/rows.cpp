// Hooks of the merge family (engine ids 2049..2206), read by the engine core.
// The family fills them in here, e.g.
//     EngineFamily mergeFamily() { return {InitMergeAInst, mergeDispatch, nullptr}; }
// where mergeDispatch(frame, picture, inst) returns DoMergeEffect(frame, picture, inst).
// While a hook is null, an instance of a merge id is created with its zeroed fields (the
// initialiser answers -1) and every frame returns -1 untouched.
#include "engine/core.h"

namespace morvane {

EngineFamily mergeFamily() { return {nullptr, nullptr, nullptr}; }

}  // namespace morvane
