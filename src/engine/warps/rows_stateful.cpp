// Warp routine rows of the animated and blur warps (ids 1036, 1037, 1041, 1042), and the
// state copy between two instances of one warp.
#include "engine/warps/stateful.h"
#include "engine/warps/warps.h"

namespace morvane {
namespace {

const WarpRow kRows[] = {
    {1036, DoWarpRainDrop},
    {1037, DoWarpFlames},
    {1041, DoWarpTiltShift},
    {1042, DoWarpRadialBlur},
};

}  // namespace

WarpRows warpStatefulRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

WarpStateCopy warpStateCopy() { return CopyWarpEffect; }

}  // namespace morvane
