// The sharp band of the tilt-shift style blurs: rows near the band stay sharp and the blur
// radius grows with the distance from it, reaching its largest value at the frame's top and
// bottom edges.
#ifndef MORVANE_ENGINE_WARPS_BAND_H
#define MORVANE_ENGINE_WARPS_BAND_H

#include <cstdint>

#include "engine/core.h"

namespace morvane {

// Wide enough for the products of any rect value, frame size and radius.
__extension__ typedef __int128 WideInt;
__extension__ typedef unsigned __int128 WideUInt;

// Right shift rounding toward minus infinity, for 64-bit values.
inline int64_t floorShift(int64_t v, int n) { return v >= 0 ? v >> n : ~(~v >> n); }
inline int64_t floorHalf(int64_t v) { return floorShift(v, 1); }

struct Band {
    int64_t left, top, right, bottom;  // the rectangle in pixels, as rect gives it in percent
    int64_t half, centre, divisor;

    Band(const AME_INST& inst, int w, int h) {
        left = static_cast<int64_t>(inst.rect[0]) * w / 100;
        top = static_cast<int64_t>(inst.rect[1]) * h / 100;
        right = static_cast<int64_t>(inst.rect[2]) * w / 100;
        bottom = static_cast<int64_t>(inst.rect[3]) * h / 100;
        half = floorHalf(bottom - top);
        centre = floorHalf(bottom + top);
        divisor = (h >> 1) - half;
    }

    // The blur radius of row y before it is limited to reach (truncating division), or 0
    // for a band as high as the frame, where the radius has no scale: every row stays sharp.
    WideInt radius(int y, int64_t reach) const {
        if (divisor == 0) return 0;
        const int64_t off = y - centre;
        const WideInt dist = static_cast<WideInt>(off < 0 ? -off : off) - half;
        return dist * reach / divisor;
    }

    bool rowInRect(int y) const { return y >= top && y <= bottom; }
};

}  // namespace morvane

#endif
