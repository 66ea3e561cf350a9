#include "looks/hsv_float_rows.h"

#include <cstring>

#include "morvane/looks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane {
namespace looks {
namespace {

inline void storePixel(uint8_t* p, unsigned int bgra) {
    p[0] = static_cast<uint8_t>(bgra);
    p[1] = static_cast<uint8_t>(bgra >> 8);
    p[2] = static_cast<uint8_t>(bgra >> 16);
    p[3] = static_cast<uint8_t>(bgra >> 24);
}

#if defined(__SSE2__)
// Which of v, p, q, t (0..3) Hsv2Rgb_FLOAT gives to R, G and B for a hue, by its ranges.
struct Sector {
    int r, g, b;
};
Sector sectorOf(int hue) {
    if (hue >= -59 && hue <= 59) return {0, 3, 1};
    if (hue >= 60 && hue <= 119) return {2, 0, 1};
    if (hue >= 120 && hue <= 179) return {1, 0, 3};
    if (hue >= 180 && hue <= 239) return {1, 2, 0};
    if (hue >= 240 && hue <= 299) return {3, 1, 0};
    return {0, 1, 2};
}

// Hsv2Rgb_FLOAT's arithmetic in float lanes, operation for operation:
//   p = (1 - s) * v,  q = v * (1 - f * s),  t = (1 - (1 - f) * s) * v,
// each truncated toward zero as toInt does and cut to its low byte (a hue below 0 takes
// q and t outside 0..255). Its grey test
// (s <= 1e-5) needs no lane form: a saturation of Rgb2Hsv_FLOAT is 0 or at least 1/255, and
// at 0 the three products are v itself, the grey result.
int fixedHueRowSse2(uint8_t* px, int n, int hue, RowSaturation saturation) {
    const float f = static_cast<float>(hue) / 60.0f - static_cast<float>(hue / 60);
    const __m128 one = _mm_set1_ps(1.0f), vf = _mm_set1_ps(f), vg = _mm_set1_ps(1.0f - f);
    const __m128i low = _mm_set1_epi32(255),
                  alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i ones = _mm_set1_epi32(1), zero = _mm_setzero_si128();
    const Sector sec = sectorOf(hue);
    const bool own = saturation == RowSaturation::OwnSaturation;
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        uint8_t* p = px + 4 * x;
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i g8 = _mm_srli_epi32(in, 8), r8 = _mm_srli_epi32(in, 16);
        const __m128i mx = _mm_and_si128(_mm_max_epu8(_mm_max_epu8(in, g8), r8), low);
        const __m128 v = _mm_cvtepi32_ps(mx);
        __m128 s = one;
        if (own) {
            const __m128i mn = _mm_and_si128(_mm_min_epu8(_mm_min_epu8(in, g8), r8), low);
            // Black divides by 1 instead of 0: its saturation is 0 either way.
            const __m128i den = _mm_or_si128(mx, _mm_and_si128(_mm_cmpeq_epi32(mx, zero), ones));
            s = _mm_div_ps(_mm_cvtepi32_ps(_mm_sub_epi32(mx, mn)), _mm_cvtepi32_ps(den));
        }
        __m128i c[4];
        c[0] = mx;
        c[1] = _mm_and_si128(_mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(one, s), v)), low);
        c[2] =
            _mm_and_si128(_mm_cvttps_epi32(_mm_mul_ps(v, _mm_sub_ps(one, _mm_mul_ps(vf, s)))), low);
        c[3] =
            _mm_and_si128(_mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(one, _mm_mul_ps(vg, s)), v)), low);
        const __m128i out =
            _mm_or_si128(_mm_or_si128(c[sec.b], _mm_slli_epi32(c[sec.g], 8)),
                         _mm_or_si128(_mm_slli_epi32(c[sec.r], 16), _mm_and_si128(in, alphaMask)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
    }
    return x;
}
#endif

}  // namespace

void fixedHueRowPlain(uint8_t* px, int n, int hue, RowSaturation saturation) {
    for (int x = 0; x < n; ++x) {
        uint8_t* p = px + 4 * x;
        if (saturation == RowSaturation::OwnSaturation) {
            const tag_HSV_FLOAT hsv = Rgb2Hsv_FLOAT(p[2], p[1], p[0], p[3]);
            storePixel(p, Hsv2Rgb_FLOAT(hue, static_cast<unsigned>(hsv.value) & 255u,
                                        static_cast<unsigned>(hsv.value) >> 8, hsv.saturation));
        } else {
            const int v = p[0] > p[1] ? (p[0] > p[2] ? p[0] : p[2]) : (p[1] > p[2] ? p[1] : p[2]);
            storePixel(p, Hsv2Rgb_FLOAT(hue, static_cast<unsigned>(v), p[3], 1.0f));
        }
    }
}

void fixedHueRow(uint8_t* px, int n, int hue, RowSaturation saturation) {
    int done = 0;
#if defined(__SSE2__)
    done = fixedHueRowSse2(px, n, hue, saturation);
#endif
    fixedHueRowPlain(px + 4 * done, n - done, hue, saturation);
}

}  // namespace looks
}  // namespace morvane
