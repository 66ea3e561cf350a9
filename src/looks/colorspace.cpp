// Colour spaces of the looks: constant tables, grey, HSV with a float saturation, and
// CIE L*a*b* in integer and float forms.
#include <cmath>
#include <cstdint>

#include "framework/params.h"
#include "looks/lab_int.h"
#include "looks/luma_lanes.h"
#include "looks/toolkit.h"

using morvane::toInt;

namespace {

using morvane::clampByte;
using morvane::looks::floorShift;

// A plain array can't be returned from a function; wrapped in a struct it can, which lets build
// fill tables at compile time.
template <int N>
struct Ints {
    int32_t v[N];
};

template <int N, class F>
constexpr Ints<N> build(F f) {
    Ints<N> t{};
    for (int i = 0; i < N; ++i) t.v[i] = f(i);
    return t;
}

constexpr Ints<256> kR = build<256>([](int i) { return 306 * i; });
constexpr Ints<256> kG = build<256>([](int i) { return 601 * i; });
constexpr Ints<256> kB = build<256>([](int i) { return 117 * i; });
constexpr Ints<256> kRecip = build<256>([](int i) { return i == 0 ? 0 : (60 * 65536) / i; });
constexpr Ints<768> kClamp =
    build<768>([](int i) { return i < 256 ? 0 : (i < 512 ? i - 256 : 255); });

#define MORVANE_E4(t, i) t.v[i], t.v[i + 1], t.v[i + 2], t.v[i + 3]
#define MORVANE_E16(t, i) \
    MORVANE_E4(t, i), MORVANE_E4(t, i + 4), MORVANE_E4(t, i + 8), MORVANE_E4(t, i + 12)
#define MORVANE_E64(t, i) \
    MORVANE_E16(t, i), MORVANE_E16(t, i + 16), MORVANE_E16(t, i + 32), MORVANE_E16(t, i + 48)
#define MORVANE_E256(t, i) \
    MORVANE_E64(t, i), MORVANE_E64(t, i + 64), MORVANE_E64(t, i + 128), MORVANE_E64(t, i + 192)

// The CIE L*a*b* companding function: a cube root, with a straight line near zero where the root
// would be too steep. The offset 0.13793103 is 16 / 116.
float compand(float t) { return t > 0.008856f ? powf(t, 0.33333334f) : 7.787f * t + 0.13793103f; }

}  // namespace

extern "C" {

const int32_t g_R_306_1[256] = {MORVANE_E256(kR, 0)};
const int32_t g_G_601_1[256] = {MORVANE_E256(kG, 0)};
const int32_t g_B_117_1[256] = {MORVANE_E256(kB, 0)};
const int32_t g_recip_pixel_60_power16[256] = {MORVANE_E256(kRecip, 0)};
const uint8_t g_pixel_table768[768] = {MORVANE_E256(kClamp, 0), MORVANE_E256(kClamp, 256),
                                       MORVANE_E256(kClamp, 512)};
// Points at the entry for 0, so it may be indexed from -256 to 511: index -10 reads 0 and index
// 300 reads 255.
const uint8_t* const g_pixel_table_start = g_pixel_table768 + 256;

#include "looks/colorspace_tables.inc"

int ImageAllTogray(AME_IMAGE* img) {
    if (!morvane::looks::usable(img)) return img == nullptr ? morvane::looks::kNoFrame : 0;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = morvane::looks::row(img, y);
        int x = 0;
#if defined(__SSE2__)
        // The tables hold 306 i, 601 i and 117 i: the lanes' luma is the same sum.
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        for (; x + 4 <= img->width; x += 4, p += 16) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i g = morvane::looks::luma10x4(px);
            const __m128i grey =
                _mm_or_si128(g, _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(g, 16)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                             _mm_or_si128(grey, _mm_and_si128(px, alpha)));
        }
#endif
        for (; x < img->width; ++x, p += 4) {
            const int g = (g_R_306_1[p[2]] + g_G_601_1[p[1]] + g_B_117_1[p[0]] + 512) >> 10;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(g);
        }
    }
    return 0;
}

// Only the low byte of each argument counts. Hue comes out in whole degrees from 0 to 359 and
// saturation from 0 to 1; the largest channel and alpha share one integer, alpha in bits 8 to 15.
tag_HSV_FLOAT Rgb2Hsv_FLOAT(unsigned int R, unsigned int G, unsigned int B, unsigned int A) {
    const int r = static_cast<int>(R & 255), g = static_cast<int>(G & 255),
              b = static_cast<int>(B & 255);
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    tag_HSV_FLOAT hsv{0, 0.0f, static_cast<int32_t>(((A & 255) << 8) | static_cast<unsigned>(mx))};
    // Greys leave with hue and saturation 0. This also covers black, where mx would be a zero
    // divisor below.
    if (mx == mn) return hsv;
    const int d = mx - mn;
    hsv.saturation = static_cast<float>(d) / static_cast<float>(mx);
    const int64_t step = g_recip_pixel_60_power16[d];
    if (mx == r) {
        // The shift must round down for negative differences. For R 200, G 100, B 150 the step is
        // 39321, -50 * 39321 shifts to -30, and adding 360 gives hue 330.
        hsv.hue = static_cast<int32_t>(floorShift((g - b) * step, 16)) + (g < b ? 360 : 0);
    } else if (mx == g) {
        hsv.hue = static_cast<int32_t>(floorShift((b - r) * step, 16)) + 120;
    } else {
        hsv.hue = static_cast<int32_t>(floorShift((r - g) * step, 16)) + 240;
    }
    return hsv;
}

// Expects a hue in 0..359, as Rgb2Hsv_FLOAT returns it; larger hues are not wrapped and fall into
// the last branch.
unsigned int Hsv2Rgb_FLOAT(int hue, unsigned int value, unsigned int alpha, float saturation) {
    const unsigned v = value & 255u;
    const unsigned a = (alpha & 255u) << 24;
    if (static_cast<double>(saturation) <= 1e-5) return v | (v << 8) | (v << 16) | a;
    const float s = saturation;
    // Position within the 60-degree sector: hue 90 gives 1.5 - 1 = 0.5.
    const float f = static_cast<float>(hue) / 60.0f - static_cast<float>(hue / 60);
    const float fv = static_cast<float>(v);
    // p is the smallest channel, q falls across a sector and t rises. With value 200, saturation
    // 0.5 and hue 90, p is 100 and q is 150, so the colour is R 150, G 200, B 100.
    const unsigned p = static_cast<unsigned>(toInt((1.0f - s) * fv)) & 255u;
    const unsigned q = static_cast<unsigned>(toInt(fv * (1.0f - f * s))) & 255u;
    const unsigned t = static_cast<unsigned>(toInt((1.0f - (1.0f - f) * s) * fv)) & 255u;
    unsigned r, g, b;
    if (hue >= -59 && hue <= 59) {
        r = v, g = t, b = p;
    } else if (hue >= 60 && hue <= 119) {
        r = q, g = v, b = p;
    } else if (hue >= 120 && hue <= 179) {
        r = p, g = v, b = t;
    } else if (hue >= 180 && hue <= 239) {
        r = p, g = q, b = v;
    } else if (hue >= 240 && hue <= 299) {
        r = t, g = p, b = v;
    } else {
        r = v, g = p, b = q;
    }
    return b | (g << 8) | (r << 16) | a;
}

tag_LAB_INT Rgb2Lab_INT(unsigned int R, unsigned int G, unsigned int B) {
    using namespace morvane::looks;
    const int r = static_cast<int>(R & 255), g = static_cast<int>(G & 255),
              b = static_cast<int>(B & 255);
    const int X = labX(r, g, b), Y = labY(r, g, b), Z = labZ(r, g, b);
    tag_LAB_INT lab;
    lab.L = labL(Y);
    lab.a = labA(X, Y);
    lab.b = labB(Y, Z);
    return lab;
}

unsigned int Lab2Rgb_INT(int L, int a, int b, unsigned int alpha) {
    // 64-bit throughout: the cube of a bright, strongly coloured Lab value passes 2^31.
    // Each term is limited to +-2^27 first, far beyond any Lab value, so nothing overflows.
    auto limit = [](int64_t v) {
        const int64_t m = int64_t(1) << 27;
        return v < -m ? -m : (v > m ? m : v);
    };
    const int64_t fy = limit(9039LL * L + 144624);
    const int64_t fx = limit(fy + 2097LL * a);
    const int64_t fz = limit(fy - 5243LL * b);
    auto cube = [](int64_t F) {
        const int64_t n = floorShift(F, 10);
        const int64_t c = F > 216950 ? n * n * n : 134640 * n - 18560;
        return floorShift(c, 20);
    };
    const int64_t X = floorShift(cube(fx) * 248183, 20);
    const int64_t Y = floorShift(cube(fy) * 255, 10);
    const int64_t Z = floorShift(cube(fz) * 284295, 20);
    const unsigned B =
        static_cast<unsigned>(clampByte(floorShift(3650 * X - 13370 * Y + 69290 * Z, 16)));
    const unsigned G =
        static_cast<unsigned>(clampByte(floorShift(-63520 * X + 122950 * Y + 2720 * Z, 16)));
    const unsigned Rr =
        static_cast<unsigned>(clampByte(floorShift(212370 * X - 100740 * Y - 32760 * Z, 16)));
    return B | (G << 8) | (Rr << 16) | ((alpha & 255u) << 24);
}

int RGB2Lab_FLOAT(int R, int G, int B, int* L, int* a, int* b) {
    const float r = static_cast<float>(R), g = static_cast<float>(G), bl = static_cast<float>(B);
    // Dividing by the white level of each axis makes white come out near 1 on all three, which
    // gives a and b near 0 for greys.
    const float X = (0.412453f * r + 0.35758f * g + 0.180423f * bl) / 242.36629f;
    const float Y = (0.212671f * r + 0.71516f * g + 0.072169f * bl) / 255.0f;
    const float Z = (0.019334f * r + 0.119193f * g + 0.950227f * bl) / 277.6323f;
    float fy;
    int l;
    // Both branches must set fy as well as l, since a and b are differences against fy. At Y = 1
    // lightness is 116 - 16 = 100; dark values use the linear factor 903.3.
    if (Y > 0.008856f) {
        fy = powf(Y, 0.33333334f);
        l = toInt(static_cast<double>(fy) * 116.0 - 16.0 + 0.5);
    } else {
        l = toInt(static_cast<double>(Y) * 903.3 + 0.5);
        fy = 7.787f * Y + 0.13793103f;
    }
    const float fx = compand(X), fz = compand(Z);
    const int av = toInt((static_cast<double>(fx) - static_cast<double>(fy)) * 500.0 + 0.5);
    const int bv = toInt((static_cast<double>(fy) - static_cast<double>(fz)) * 200.0 + 0.5);
    // Null outputs are skipped, and b is returned as well in either case.
    if (L != nullptr) *L = l;
    if (a != nullptr) *a = av;
    if (b != nullptr) *b = bv;
    return bv;
}

void Lab2RGB_FLOAT(int L, int a, int b, uint8_t* R, uint8_t* G, uint8_t* B) {
    float Y = powf((static_cast<float>(L) + 16.0f) / 116.0f, 3.0f);
    // Dark colours follow the linear part of the lightness curve: for L 5 the cube gives about
    // 0.0059, so Y becomes 5 / 903.3, about 0.0055. fy is then derived again from Y to match.
    if (Y < 0.008856f) Y = static_cast<float>(L) / 903.3f;
    const float fy = Y > 0.008856f ? powf(Y, 0.33333334f) : 7.787f * Y + 0.13793103f;
    const float fx = static_cast<float>(a) / 500.0f + fy;
    const float fz = fy - static_cast<float>(b) / 200.0f;
    // Inverse of compand; the limit 0.206893 is the cube root of 0.008856.
    auto uncompand = [](float t) { return t > 0.206893f ? t * t * t : (t - 0.13793103f) / 7.787f; };
    const double X = static_cast<double>(uncompand(fx) * 242.36629f);
    const double Yd = static_cast<double>(Y * 255.0f);
    const double Z = static_cast<double>(uncompand(fz) * 277.6323f);
    const double r = 3.240479 * X - 1.53715 * Yd - 0.498535 * Z + 0.5;
    const double g = -0.969256 * X + 1.875992 * Yd + 0.041556 * Z + 0.5;
    const double bl = 0.055648 * X - 0.204043 * Yd + 1.057311 * Z + 0.5;
    // Clamping comes before the cast to a byte, which would otherwise wrap out-of-range colours.
    // Null outputs are skipped.
    if (R != nullptr) *R = static_cast<uint8_t>(clampByte(toInt(r)));
    if (G != nullptr) *G = static_cast<uint8_t>(clampByte(toInt(g)));
    if (B != nullptr) *B = static_cast<uint8_t>(clampByte(toInt(bl)));
}

}  // extern "C"
