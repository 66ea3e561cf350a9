// Hooks of the warp family (engine ids 1025..1043), read by the engine core.
// The family fills them in here, e.g.
//     EngineFamily warpFamily() { return {InitWarpAInst, dispatchWarp, CopyWarpEffect}; }
// where dispatchWarp(frame, second, inst) returns DoWarpEffect(frame, inst).
// While a hook is null, an instance of a warp id is created with its zeroed fields (the
// initialiser answers -1), every frame returns -1 untouched and CopyEffect returns -1.
#include "engine/core.h"

namespace morvane {

EngineFamily warpFamily() { return {nullptr, nullptr, nullptr}; }

}  // namespace morvane
