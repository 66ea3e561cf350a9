// The animated warps (rain drops on water, flames) whose height and heat maps live on in the
// instance's work memory from frame to frame, the two heavy blurs (tilt-shift, radial zoom),
// the state copy that carries an animation over to another instance at a new size, and
// five further routines that no engine id runs (kept for outside callers).
#ifndef MORVANE_ENGINE_WARPS_STATEFUL_H
#define MORVANE_ENGINE_WARPS_STATEFUL_H

#include <cstdint>

#include "engine/core.h"

extern "C" {

// Ids 1036, 1037, 1041 and 1042: 0, or -6 when the work memory cannot be had (the frame is
// then unchanged); the tilt-shift answers what its contrast pass answers.
MORVANE_EXPORT int DoWarpRainDrop(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpFlames(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpTiltShift(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpRadialBlur(AME_IMAGE* frame, AME_INST* inst);

// Carries the rain-drop (1036) or flame (1037) state of src over to dst, resampled to
// width x height: the resampler's answer, or -1 for any other id.
MORVANE_EXPORT int CopyWarpEffect(AME_INST* src, AME_INST* dst, int width, int height);
// The resamplers behind it, from src's last frame size to dst's width and height fields:
// 0, or -6 when either side has no map.
MORVANE_EXPORT int CopyWarpRainDrop(AME_INST* src, AME_INST* dst);
MORVANE_EXPORT int CopyWarpFrames(AME_INST* src, AME_INST* dst);

// Routines that no engine id runs; they read the image copy as the others do.
MORVANE_EXPORT int DoWarpOil(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpOil_B(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpAverageBlur(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoWarpHLineBlur(AME_IMAGE* frame, AME_INST* inst);
// Stamps a drop of the given depth (as -depth) into a height map of width x height ints:
// -1 when the drop's square leaves the map or map is null, else 0 (nothing is written for
// a radius of 0 or less).
MORVANE_EXPORT int DropRain(int cx, int cy, int radius, int depth, int width, int height, int* map);

}  // extern "C"

namespace morvane {

// The flame palette: RGB565 by heat level, black through dark red and orange to a light
// orange (64453 = 31, 30, 5 from entry 250 on).
extern const uint16_t table_frame[256];

// Bytes of a work memory of count 32-bit cells (times perCell maps), or -1 when it does not
// fit a buffer request.
inline int mapBytes(int64_t cells, int maps) {
    const int64_t bytes = cells * 4 * maps;
    return cells < 0 || bytes > INT32_MAX ? -1 : static_cast<int>(bytes);
}

}  // namespace morvane

#endif
