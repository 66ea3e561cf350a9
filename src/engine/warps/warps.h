// The warp family of the engine (ids 1025..1043): each frame is rebuilt from a copy of
// itself that the dispatcher makes in the instance's image-copy buffer.
//
// The dispatcher is a table of rows {id, routine} gathered from groups, one group per file:
// rows_stylize.cpp holds the neighbourhood looks and the displacement warps, rows_stateful.cpp
// the animated and blur warps together with the state copy between two instances. An id
// without a row answers -1 after the copy (the frame is left as it is), so a group adds its
// routines by filling its own rows and nothing else changes.
//
// Every routine takes the frame and the instance, reads the copy and writes the frame; it
// returns 0, -3 for a frame it cannot take, or -6 when its work memory cannot be had (the
// frame is then unchanged).
#ifndef MORVANE_ENGINE_WARPS_WARPS_H
#define MORVANE_ENGINE_WARPS_WARPS_H

#include <cstddef>

#include "engine/core.h"

extern "C" {

// Writes the warp defaults and the parameter mask of id into inst: 0 for the ids with a
// supported parameter set, -1 for the others (their defaults are written all the same),
// -5 for a null instance.
MORVANE_EXPORT int InitWarpAInst(int id, AME_INST* inst);
// Copies the frame into the image-copy buffer and runs the routine of the instance's id.
MORVANE_EXPORT int DoWarpEffect(AME_IMAGE* frame, AME_INST* inst);

// Neighbourhood looks.
MORVANE_EXPORT int DoWarpOil_A(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpSharpen(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpBlur(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpSketch(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpNeon(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpSketch_B(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpNeon_B(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpColorPencil(AME_IMAGE* frame, AME_INST* inst);

// Displacements: random jitter and ripple, and the four warps through a coordinate map.
MORVANE_EXPORT int DoWarpShake(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpRipple(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpTunnel(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpEnlarge(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpNarrow(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpWhirl(AME_IMAGE* frame, AME_INST* inst);

}  // extern "C"

namespace morvane {

using WarpRoutine = int (*)(AME_IMAGE* frame, AME_INST* inst);
using WarpStateCopy = int (*)(AME_INST* src, AME_INST* dst, int width, int height);

struct WarpRow {
    int id;
    WarpRoutine routine;
};

struct WarpRows {
    const WarpRow* rows;
    std::size_t count;
};

// rows_stylize.cpp: ids 1025..1035 and 1038..1040.
WarpRows warpStylizeRows();
// rows_stateful.cpp: ids 1036, 1037, 1041, 1042 (empty until those routines exist).
WarpRows warpStatefulRows();
// rows_stateful.cpp: the state copy behind CopyEffect, or null while there is none.
WarpStateCopy warpStateCopy();

// The routine attached to a warp id across all groups, or null.
WarpRoutine findWarpRoutine(int id);

// Ids whose status the dispatcher replaces by 0 (a failed work-memory request still comes
// through as -6, so that a frame left untouched is never reported as done).
constexpr bool warpIgnoresResult(int id) {
    return id == 1025 || id == 1026 || id == 1027 || id == 1042;
}

// Packed coordinate maps hold a column and a row in 16 bits each.
constexpr int kWarpMapMaxSide = 65535;

}  // namespace morvane

#endif
