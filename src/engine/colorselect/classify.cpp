// Hue classes: counting the families of a region, greying all but the winning family, and
// picking the dominant colour round a point.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/colorselect/colorselect.h"
#include "primitives/hsv_simd.h"
#include "framework/vector_path.h"

namespace morvane {
namespace {

#if defined(MORVANE_HSV_SIMD)
// The class hue in vector lanes, without the table of steps: for a difference diff of two
// channels and d = max - min (|diff| <= d, 21 <= d <= 255), with k = trunc(43 2^20 / d) and
// 43 2^20 = k d + rho, write 43 |diff| = m d + sigma (0 <= sigma < d). Then
//   (k diff) >> 20 = m - 1 if sigma = 0 and rho > 0 and diff > 0, else m     (diff >= 0),
//   (k diff) >> 20 = -(m + 1) if sigma > 0, else -m                          (diff < 0),
// since k |diff| / 2^20 = m + sigma / d - rho |diff| / (d 2^20), the last term lying in
// [0, 1/d). rho = 0 only for the d dividing 43 2^20: 32, 43, 64, 86, 128, 172 here. m is
// the truncated single-precision quotient of 43 |diff| < 2^14 by d: the true quotient is an
// integer (exact in float) or at least 1/d below the next one, and one rounding moves it by
// under 2^14 2^-23 / d, in any rounding mode, so the truncation is exact. (The tests check
// every pixel value.)
inline __m128i quotientLanes(__m128i n, __m128i d) {
    return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), _mm_cvtepi32_ps(d)));
}
__attribute__((target("avx2"))) inline __m256i quotientLanes(__m256i n, __m256i d) {
    return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), _mm256_cvtepi32_ps(d)));
}

// The lane loops once per width (classify_lanes.inc), the AVX2 copy built for AVX2 as a
// whole.
namespace sse2 {
namespace lanes = hsv::simd::sse2;
using lanes::V;
#include "engine/colorselect/classify_lanes.inc"
}  // namespace sse2

MORVANE_AVX2_BEGIN
namespace avx2 {
namespace lanes = hsv::simd::avx2;
using lanes::V;
#include "engine/colorselect/classify_lanes.inc"
}  // namespace avx2
MORVANE_AVX2_END

__attribute__((flatten)) void decolourSse2(uint8_t* bits, int width, int height, int stride,
                                           bool allGrey, const Ranges& keep) {
    sse2::decolourLanes(bits, width, height, stride, allGrey, keep);
}
__attribute__((target("avx2"), flatten)) void decolourAvx2(uint8_t* bits, int width, int height,
                                                           int stride, bool allGrey,
                                                           const Ranges& keep) {
    avx2::decolourLanes(bits, width, height, stride, allGrey, keep);
}
#endif

}  // namespace

int winningClass(const int* counts) {
    int best = 0;
    int bestCount = counts[0] + counts[7];
    for (int c = 1; c < g_DecolorIntervalNum; ++c) {
        if (counts[c] > bestCount) {
            best = c;
            bestCount = counts[c];
        }
    }
    return counts[kGreyClass] >= bestCount ? 7 : best;
}

int DropPixelRGBOYCP(uint8_t r, uint8_t g, uint8_t b, int* counts) {
    const int cls = classOfHue(classHue(r, g, b));
    ++counts[cls];
    return cls;
}

#if !defined(MORVANE_HSV_SIMD)
inline uint32_t greyWord(uint32_t v) {
    const int y = luma10((v >> 16) & 255, (v >> 8) & 255, v & 255);
    return (v & 0xFF000000u) | static_cast<uint32_t>(y) * 0x010101u;
}

// The decolouring of one pixel word (DoDecolorizationRGBOYCP, one pixel at a time).
inline uint32_t decolourWord(uint32_t v, bool allGrey, const Ranges& keep) {
    if (!allGrey) {
        const int hue = classHue((v >> 16) & 255, (v >> 8) & 255, v & 255);
        if (hue == kNoColourHue || keep.contains(hue)) return v;
    }
    return greyWord(v);
}
#endif

void DoDecolorizationRGBOYCP(uint8_t* bits, int width, int height, int stride, int* counts) {
    const int cls = winningClass(counts);
    const bool allGrey = cls >= g_DecolorIntervalNum;
    const Ranges keep = rangesOfClass(cls);
#if defined(MORVANE_HSV_SIMD)
    // Whole rows in vector lanes: no branch on the pixel's colour, so noise costs what a
    // photograph does.
    if (vectorPath() == VectorPath::Avx2) {
        decolourAvx2(bits, width, height, stride, allGrey, keep);
        return;
    }
    decolourSse2(bits, width, height, stride, allGrey, keep);
#else
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bits + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            v = decolourWord(v, allGrey, keep);
            std::memcpy(row + 4 * x, &v, 4);
        }
    }
#endif
}

tag_ACOLOR GetColorSelected(AME_IMAGE* img, int x, int y, int r) {
    // The box is clamped in 64 bits: a point far outside gives an empty box, not overflow.
    const int64_t x0 = std::max<int64_t>(int64_t{x} - r, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{x} + r, img->width);
    const int64_t y0 = std::max<int64_t>(int64_t{y} - r, 0);
    const int64_t y1 = std::min<int64_t>(int64_t{y} + r, img->height);

    int counts[kClassCount] = {};
    for (int64_t yy = y0; yy < y1; ++yy) {
        const uint8_t* p = img->bits + yy * img->stride + x0 * 4;
        for (int64_t xx = x0; xx < x1; ++xx, p += 4) DropPixelRGBOYCP(p[2], p[1], p[0], counts);
    }
    const int cls = winningClass(counts);
    const tag_ACOLOR classByte = static_cast<tag_ACOLOR>(cls) << 24;

    // The first pixel of the family, compared on the class-hue scale of the ranges (the
    // grey class looks for hue 512, the hue of pixels without colour).
    const Ranges want = rangesOfClass(cls);
    for (int64_t yy = y0; yy < y1; ++yy) {
        const uint8_t* p = img->bits + yy * img->stride + x0 * 4;
        for (int64_t xx = x0; xx < x1; ++xx, p += 4) {
            if (want.contains(classHue(p[2], p[1], p[0])))
                return classByte | static_cast<tag_ACOLOR>(p[2]) << 16 |
                       static_cast<tag_ACOLOR>(p[1]) << 8 | p[0];
        }
    }
    return classByte;
}

}  // namespace morvane
