// Shared pieces of the photo looks: frame access, the 10-bit luma and the studio-range
// YCbCr conversions, all in integers with shifts that round toward minus infinity.
#ifndef MORVANE_LOOKS_TOOLKIT_H
#define MORVANE_LOOKS_TOOLKIT_H

#include <cstddef>
#include <cstdint>

#include "framework/clamp.h"
#include "framework/exact_divider.h"
#include "morvane/looks.h"

namespace morvane {
namespace looks {

constexpr int kOk = 0, kNoFrame = -1, kNoMemory = -2, kBadArgument = -3;

inline bool usable(const AME_IMAGE* img) {
    return img != nullptr && img->bits != nullptr && img->width > 0 && img->height > 0 &&
           img->stride >= img->width * 4;
}

inline uint8_t* row(AME_IMAGE* img, int y) {
    return img->bits + static_cast<size_t>(y) * static_cast<size_t>(img->stride);
}

// Arithmetic right shift rounding toward minus infinity.
inline int64_t floorShift(int64_t v, int n) { return v >= 0 ? v >> n : ~((~v) >> n); }

// Luma Y10 = (306 R + 601 G + 117 B + 512) >> 10, 0..255.
inline int luma10(int r, int g, int b) { return (306 * r + 601 * g + 117 * b + 512) >> 10; }

// Studio-range (BT.601 video) luma 16..235 and colour differences centred on 0.
inline int studioY(int r, int g, int b) {
    return static_cast<int>(floorShift(269480LL * r + 528480LL * g + 102760LL * b, 20)) + 16;
}
inline int studioCb(int r, int g, int b) {
    return static_cast<int>(floorShift(460320LL * b - 305140LL * g - 155190LL * r, 20));
}
inline int studioCr(int r, int g, int b) {
    return static_cast<int>(floorShift(460320LL * r - 385880LL * g - 74450LL * b, 20));
}
inline void studioToRgb(int y, int cb, int cr, uint8_t* bgr) {
    bgr[2] =
        static_cast<uint8_t>(clampByte(floorShift(305140LL * y + 418380LL * cr - 4882240, 18)));
    bgr[1] = static_cast<uint8_t>(
        clampByte(floorShift(305140LL * y - 213120LL * cr - 102500LL * cb - 4882240, 18)));
    bgr[0] =
        static_cast<uint8_t>(clampByte(floorShift(305140LL * y + 529010LL * cb - 4882240, 18)));
}

using morvane::ExactDivider;

// Applies a 256-entry byte table to B, G and R of every pixel; alpha is kept.
void applyTable(AME_IMAGE* img, const uint8_t* table);

}  // namespace looks
}  // namespace morvane

#endif
