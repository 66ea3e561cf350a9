// Warp routine rows of the neighbourhood looks and the displacement warps.
#include "engine/warps/warps.h"

namespace morvane {
namespace {

const WarpRow kRows[] = {
    {1025, DoWarpOil_A},   {1026, DoWarpSharpen},     {1027, DoWarpBlur},   {1028, DoWarpSketch},
    {1029, DoWarpNeon},    {1030, DoWarpShake},       {1031, DoWarpRipple}, {1032, DoWarpTunnel},
    {1033, DoWarpEnlarge}, {1034, DoWarpNarrow},      {1035, DoWarpWhirl},  {1038, DoWarpSketch_B},
    {1039, DoWarpNeon_B},  {1040, DoWarpColorPencil},
};

}  // namespace

WarpRows warpStylizeRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
