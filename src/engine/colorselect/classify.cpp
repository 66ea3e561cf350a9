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

// Pixels whose class hue is none or lies in keep, as all-ones lanes.
template <class V>
inline typename V::I keptLanes(const hsv::simd::Rgb<V>& c, const Ranges& keep) {
    using I = typename V::I;
    const I mx = hsv::simd::maxOf<V>(c);
    const I d = V::sub(mx, hsv::simd::minOf<V>(c));
    const I isR = V::eq(c.r, mx);
    const I isG = V::andNot(isR, V::eq(c.g, mx));
    const I diff = V::select(isR, V::sub(c.g, c.b), V::select(isG, V::sub(c.b, c.r), V::sub(c.r, c.g)));
    const I zero = V::set1(0);
    const I neg = V::gt(zero, diff);
    const I a = V::sub(V::bitXor(diff, neg), neg);
    const I dd = V::maxSmall(d, V::set1(1));
    const I n = V::mul16(a, V::set1(43));
    const I m = quotientLanes(n, dd);
    const I sigma = V::sub(n, V::mul16(m, dd));
    const I exact = V::bitOr(V::bitOr(V::eq(dd, V::set1(32)), V::eq(dd, V::set1(43))),
                             V::bitOr(V::bitOr(V::eq(dd, V::set1(64)), V::eq(dd, V::set1(86))),
                                      V::bitOr(V::eq(dd, V::set1(128)), V::eq(dd, V::set1(172)))));
    // All-ones lanes add -1.
    const I down = V::andNot(exact, V::bitAnd(V::eq(sigma, zero), V::gt(a, zero)));
    const I plus = V::add(m, down);
    const I minus = V::sub(zero, V::sub(m, V::gt(sigma, zero)));
    const I hue = V::select(isR, V::select(neg, V::sub(V::set1(255), plus), plus),
                            V::add(V::select(isG, V::set1(85), V::set1(171)),
                                   V::select(neg, minus, plus)));
    auto within = [&](int lo, int hi) {
        return V::bitAnd(V::gt(hue, V::set1(lo - 1)), V::gt(V::set1(hi + 1), hue));
    };
    const I noColour = V::gt(V::set1(21), d);  // max = 0 has d = 0 too
    return V::bitOr(noColour, V::bitOr(within(keep.lo0, keep.hi0), within(keep.lo1, keep.hi1)));
}

template <class V>
inline void decolourLanes(uint8_t* bits, int width, int height, int stride, bool allGrey,
                          const Ranges& keep) {
    constexpr int L = V::kLanes;
    const auto alpha = V::set1(static_cast<int>(0xFF000000u));
    const auto spread = V::set1(0x010101);
    auto block = [&](uint8_t* p) {
        const auto px = V::load(p);
        const hsv::simd::Rgb<V> c = hsv::simd::channelsOf<V>(px);
        const auto grey = V::bitOr(V::bitAnd(px, alpha), V::mul32(hsv::simd::luma<V>(px, c), spread));
        V::store(p, allGrey ? grey : V::select(keptLanes<V>(c, keep), px, grey));
    };
    const int whole = width / L * L;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bits + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < whole; x += L) block(row + 4 * static_cast<std::ptrdiff_t>(x));
        if (whole < width) {
            uint8_t tail[4 * L] = {};
            const size_t bytes = 4 * static_cast<size_t>(width - whole);
            std::memcpy(tail, row + 4 * static_cast<size_t>(whole), bytes);
            block(tail);
            std::memcpy(row + 4 * static_cast<size_t>(whole), tail, bytes);
        }
    }
}

__attribute__((flatten)) void decolourSse2(uint8_t* bits, int width, int height, int stride,
                                           bool allGrey, const Ranges& keep) {
    decolourLanes<hsv::simd::Sse2>(bits, width, height, stride, allGrey, keep);
}
__attribute__((target("avx2"), flatten)) void decolourAvx2(uint8_t* bits, int width, int height,
                                                           int stride, bool allGrey,
                                                           const Ranges& keep) {
    decolourLanes<hsv::simd::Avx2>(bits, width, height, stride, allGrey, keep);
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
