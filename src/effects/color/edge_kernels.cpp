#include "effects/color/edge_kernels.h"

#include <cstring>

namespace morvane {

void sobelEdgeRow(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int width,
                  uint8_t* out) {
    if (width < 3) return;
    const std::size_t end = 4u * static_cast<std::size_t>(width - 1);
    for (std::size_t j = 4; j < end; ++j) {
        const int gy = up[j - 4] + 2 * up[j] + up[j + 4] - down[j - 4] - 2 * down[j] -
                       down[j + 4];
        const int gx = up[j + 4] + 2 * mid[j + 4] + down[j + 4] - up[j - 4] - 2 * mid[j - 4] -
                       down[j - 4];
        const int ax = gx < 0 ? -gx : gx;
        const int ay = gy < 0 ? -gy : gy;
        const int e = ax + ay;
        out[j] = static_cast<uint8_t>(e > 255 ? 255 : e);
    }
}

void reliefRow(const uint8_t* row, const uint8_t* neighbour, int width, int lo, int hi,
               uint8_t* out) {
    const std::size_t n = 4u * static_cast<std::size_t>(width);
    for (std::size_t j = 0; j < n; ++j) {
        int d = row[j] - neighbour[j] + hi;
        d = d < 0 ? -d : d;
        d = d > 255 ? 255 : d;
        out[j] = static_cast<uint8_t>(d < lo ? lo : d);
    }
    copyAlpha(row, out, static_cast<std::size_t>(width));
}

void copyAlpha(const uint8_t* src, uint8_t* dst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) dst[4 * i + 3] = src[4 * i + 3];
}

void greyHistogram(const uint8_t* frame, std::size_t count, uint32_t histogram[256]) {
    std::memset(histogram, 0, 256 * sizeof histogram[0]);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* p = frame + 4 * i;
        // The largest sum is 1020, so the index stays within 255.
        ++histogram[(p[0] + p[1] + 2u * p[2]) >> 2];
    }
}

}  // namespace morvane
