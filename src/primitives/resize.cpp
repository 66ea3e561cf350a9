// Resize_BI_1I: bilinear resize of a plane of 32-bit integers in fixed point, 16 fractional
// bits for source positions and 14-bit weights (16384 = 1). The last columns and rows,
// whose right or lower neighbour would lie past the source, interpolate along one axis only.
//
// Positions and weighted sums are 64-bit: the same values as 32-bit arithmetic wherever that
// did not overflow, and any source size or element value is safe. The weights of an element
// sum to 16384, so each result lies within its samples and fits an int.
#include <cstddef>
#include <cstdint>

#include "morvane/primitives.h"

namespace morvane {
namespace {

// v >> 14 rounding toward minus infinity for negative sums too.
inline int weightedResult(int64_t v) { return static_cast<int>(v >= 0 ? v >> 14 : ~((~v) >> 14)); }

}  // namespace
}  // namespace morvane

using morvane::weightedResult;

extern "C" MORVANE_EXPORT void Resize_BI_1I(int* src, int srcW, int srcH, int srcStride, int* dst,
                                            int dstW, int dstH, int dstStride) {
    if (src == nullptr || dst == nullptr || srcW < 1 || srcH < 1 || dstW < 1 || dstH < 1) return;
    const int64_t xStep = (static_cast<int64_t>(srcW) << 16) / dstW;
    const int64_t yStep = (static_cast<int64_t>(srcH) << 16) / dstH;
    int xTail = static_cast<int>(static_cast<double>(dstW) / srcW + 0.99999);
    int yTail = static_cast<int>(static_cast<double>(dstH) / srcH + 0.99999);
    if (xTail > dstW) xTail = dstW;
    if (yTail > dstH) yTail = dstH;
    const int xBoth = dstW - xTail;
    const int yBoth = dstH - yTail;

    for (int j = 0; j < dstH; ++j) {
        const int64_t sy = j * yStep;
        const int* row = src + static_cast<std::ptrdiff_t>(sy >> 16) * srcStride;
        const int64_t wy = (sy >> 2) & 0x3FFF;
        int* out = dst + static_cast<std::ptrdiff_t>(j) * dstStride;
        if (j < yBoth) {
            const int* below = row + srcStride;
            for (int i = 0; i < xBoth; ++i) {
                const int64_t sx = i * xStep;
                const std::ptrdiff_t xi = static_cast<std::ptrdiff_t>(sx >> 16);
                const int64_t wx = (sx >> 2) & 0x3FFF;
                const int64_t c = (wx * wy) >> 14;
                out[i] = weightedResult(row[xi] * (16384 - wx - wy + c) + row[xi + 1] * (wx - c) +
                                        below[xi] * (wy - c) + below[xi + 1] * c);
            }
            for (int i = xBoth; i < dstW; ++i) {
                const std::ptrdiff_t xi = static_cast<std::ptrdiff_t>((i * xStep) >> 16);
                out[i] = weightedResult(row[xi] * (16384 - wy) + below[xi] * wy);
            }
        } else {
            for (int i = 0; i < xBoth; ++i) {
                const int64_t sx = i * xStep;
                const std::ptrdiff_t xi = static_cast<std::ptrdiff_t>(sx >> 16);
                const int64_t wx = (sx >> 2) & 0x3FFF;
                out[i] = weightedResult(row[xi] * (16384 - wx) + row[xi + 1] * wx);
            }
            for (int i = xBoth; i < dstW; ++i) {
                out[i] = row[static_cast<std::ptrdiff_t>((i * xStep) >> 16)];
            }
        }
    }
}
