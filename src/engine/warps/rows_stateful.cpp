// Warp routine rows of the animated and blur warps (ids 1036, 1037, 1041, 1042), and the
// state copy between two instances of one warp. Rows are added here, e.g.
//     const WarpRow kRows[] = {{1036, DoWarpRainDrop}, ...};
//     WarpRows warpStatefulRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }
// and the state copy by returning it from warpStateCopy(). Until then these ids answer -1
// and CopyEffect returns -1.
#include "engine/warps/warps.h"

namespace morvane {

WarpRows warpStatefulRows() { return {nullptr, 0}; }

WarpStateCopy warpStateCopy() { return nullptr; }

}  // namespace morvane
