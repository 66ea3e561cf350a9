// Hooks of the warp family (engine ids 1025..1043), read by the engine core.
#include "engine/warps/warps.h"

namespace morvane {
namespace {

int dispatchWarp(AME_IMAGE* frame, AME_IMAGE* /*second*/, AME_INST* inst) {
    return DoWarpEffect(frame, inst);
}

}  // namespace

EngineFamily warpFamily() { return {InitWarpAInst, dispatchWarp, warpStateCopy()}; }

}  // namespace morvane
