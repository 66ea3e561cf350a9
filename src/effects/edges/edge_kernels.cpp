#include "effects/edges/edge_kernels.h"

#include <cstring>

#include "primitives/simd_lanes.h"
#include "framework/vector_path.h"

namespace morvane {
namespace {

#if defined(__SSE2__)
namespace sse2 {
using V = simd::Sse2;
#include "effects/edges/sobel_lines.inc"
}  // namespace sse2
#endif

#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
namespace avx2 {
using V = simd::Avx2;
#include "effects/edges/sobel_lines.inc"
}  // namespace avx2
MORVANE_AVX2_END
#endif

}  // namespace

void sobelEdgeRow(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int width,
                  uint8_t* out) {
    if (width < 3) return;
    const std::size_t end = 4u * static_cast<std::size_t>(width - 1);
    std::size_t j = 4;
#if defined(MORVANE_AVX2_PATH)
    if (vectorPath() == VectorPath::Avx2)
        j = avx2::sobelBytes(up, mid, down, end, out);
    else
#endif
#if defined(__SSE2__)
        j = sse2::sobelBytes(up, mid, down, end, out);
#endif
    // The bytes left (and every byte without vectors), one at a time. Every partial sum
    // fits 16 bits (|g| <= 1020), so the arithmetic is written in int16_t.
    for (; j < end; ++j) {
        const int16_t gy = static_cast<int16_t>(up[j - 4] + 2 * up[j] + up[j + 4] - down[j - 4] -
                                                2 * down[j] - down[j + 4]);
        const int16_t gx = static_cast<int16_t>(up[j + 4] + 2 * mid[j + 4] + down[j + 4] -
                                                up[j - 4] - 2 * mid[j - 4] - down[j - 4]);
        const int16_t ax = gx < 0 ? static_cast<int16_t>(-gx) : gx;
        const int16_t ay = gy < 0 ? static_cast<int16_t>(-gy) : gy;
        const int16_t e = static_cast<int16_t>(ax + ay);
        out[j] = static_cast<uint8_t>(e > 255 ? 255 : e);
    }
}

void reliefRow(const uint8_t* row, const uint8_t* neighbour, int width, int lo, int hi,
               uint8_t* out) {
    const std::size_t n = 4u * static_cast<std::size_t>(width);
    const int16_t lo16 = static_cast<int16_t>(lo), hi16 = static_cast<int16_t>(hi);
    // -255 <= P - N + hi <= 510: int16_t lanes suffice.
    for (std::size_t j = 0; j < n; ++j) {
        const int16_t t = static_cast<int16_t>(row[j] - neighbour[j] + hi16);
        const int16_t a = t < 0 ? static_cast<int16_t>(-t) : t;
        const int16_t m = a > 255 ? static_cast<int16_t>(255) : a;
        out[j] = static_cast<uint8_t>(m < lo16 ? lo16 : m);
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
        ++histogram[(p[0] + p[1] + 2u * p[2]) >> 2];
    }
}

}  // namespace morvane
