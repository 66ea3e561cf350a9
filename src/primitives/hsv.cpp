// Fixed-point hue and HSV conversions through reciprocal tables.
#include <cstdint>

#include "framework/clamp.h"
#include "morvane/primitives.h"
#include "morvane/tonetables.h"
#include "primitives/hsv_inline.h"

namespace {

// Holds N integers computed during constant evaluation. F is the closure type of the generating
// lambda, so each table built from its own lambda is a distinct type.
template <int N, class F>
struct Table {
    int32_t v[N];
    // The empty v() zeroes the array first, because before C++20 a constexpr constructor must
    // initialise every member.
    constexpr explicit Table(F f) : v() {
        for (int i = 0; i < N; ++i) v[i] = f(i);
    }
};

template <int N, class F>
constexpr Table<N, F> makeTable(F f) {
    return Table<N, F>(f);
}

constexpr auto kR306 = makeTable<256>([](int i) { return 306 * i; });
constexpr auto kG601 = makeTable<256>([](int i) { return 601 * i; });
constexpr auto kB117 = makeTable<256>([](int i) { return 117 * i; });
// Entry 0 is set to 0 to avoid dividing by zero. Truncation keeps d * entry[max] at or below 2^20
// for d <= max: 255 * 4112 = 1048560.
constexpr auto kRecip20 = makeTable<256>([](int i) { return i == 0 ? 0 : (1 << 20) / i; });
constexpr auto kQuotient60 = makeTable<360>([](int i) { return i / 60; });
// Position inside the 60-degree sector in 1/1024 units, truncated: 90 gives 30 * 1024 / 60 = 512,
// and 59 gives 1006, so 1024 itself is not reached.
constexpr auto kRemainder60 = makeTable<360>([](int i) { return ((i % 60) * 1024) / 60; });

using morvane::clampByte;
using morvane::hsv::pqt;
using morvane::hsv::sectorPixel;

}  // namespace

extern "C" {

// Tables are exported as plain arrays, initialised from the constexpr builders above.
#define MORVANE_E4(t, i) t.v[i], t.v[i + 1], t.v[i + 2], t.v[i + 3]
#define MORVANE_E16(t, i) \
    MORVANE_E4(t, i), MORVANE_E4(t, i + 4), MORVANE_E4(t, i + 8), MORVANE_E4(t, i + 12)
#define MORVANE_E64(t, i) \
    MORVANE_E16(t, i), MORVANE_E16(t, i + 16), MORVANE_E16(t, i + 32), MORVANE_E16(t, i + 48)
#define MORVANE_E256(t) \
    { MORVANE_E64(t, 0), MORVANE_E64(t, 64), MORVANE_E64(t, 128), MORVANE_E64(t, 192) }
#define MORVANE_E360(t)                                                                        \
    {                                                                                          \
        MORVANE_E64(t, 0), MORVANE_E64(t, 64), MORVANE_E64(t, 128), MORVANE_E64(t, 192),       \
            MORVANE_E64(t, 256), MORVANE_E16(t, 320), MORVANE_E16(t, 336), MORVANE_E4(t, 352), \
            MORVANE_E4(t, 356)                                                                 \
    }

const int32_t g_R_306[256] = MORVANE_E256(kR306);
const int32_t g_G_601[256] = MORVANE_E256(kG601);
const int32_t g_B_117[256] = MORVANE_E256(kB117);
const int32_t g_recip_power2_20[256] = MORVANE_E256(kRecip20);
const int32_t g_hue_quotient_60[360] = MORVANE_E360(kQuotient60);
const int32_t g_hue_remainder_power2_10[360] = MORVANE_E360(kRemainder60);

// Clamping first keeps max - min within 0..255, since hueFromBytes uses it as a table index.
unsigned short HueFromRGB(int r, int g, int b) {
    return static_cast<unsigned short>(
        morvane::hsv::hueFromBytes(clampByte(r), clampByte(g), clampByte(b)));
}

// Returns 512, outside the hue range 0..360, when the channels are too close for a usable hue: a
// spread of 10 gives 512, a spread of 11 gives a hue.
unsigned short HueFromRGB_Select(int r, int g, int b) {
    const int cr = clampByte(r), cg = clampByte(g), cb = clampByte(b);
    const int mx = cr > cg ? (cr > cb ? cr : cb) : (cg > cb ? cg : cb);
    const int mn = cr < cg ? (cr < cb ? cr : cb) : (cg < cb ? cg : cb);
    if (mx == 0 || mx - mn < 11) return 512;
    return HueFromRGB(cr, cg, cb);
}

tag_HSV360 Rgb2Hsv360(unsigned int pixel) { return morvane::hsv::rgbToHsv360(pixel); }

uint64_t SvFromRgb(unsigned int pixel) { return morvane::hsv::svFromRgb(pixel); }

unsigned int Hsv2Rgb360(tag_HSV360 hsv) { return morvane::hsv::hsvToRgb360(hsv); }

// Alpha is 0 in the result. Value 200, saturation 2^20 and fraction 512 give p = 0 and t = 100,
// hence 0x00C86400.
unsigned int CalB0(unsigned char value, int saturation, int fraction) {
    return sectorPixel(0, value, pqt(value, saturation, fraction), 0);
}
unsigned int CalB1(unsigned char value, int saturation, int fraction) {
    return sectorPixel(1, value, pqt(value, saturation, fraction), 0);
}
unsigned int CalB2(unsigned char value, int saturation, int fraction) {
    return sectorPixel(2, value, pqt(value, saturation, fraction), 0);
}
unsigned int CalB3(unsigned char value, int saturation, int fraction) {
    return sectorPixel(3, value, pqt(value, saturation, fraction), 0);
}
unsigned int CalB4(unsigned char value, int saturation, int fraction) {
    return sectorPixel(4, value, pqt(value, saturation, fraction), 0);
}
unsigned int CalB5(unsigned char value, int saturation, int fraction) {
    return sectorPixel(5, value, pqt(value, saturation, fraction), 0);
}

// Indexed by sector, the quotient from g_hue_quotient_60, so the order must stay 0 to 5.
CalBFunc const pCalB[6] = {CalB0, CalB1, CalB2, CalB3, CalB4, CalB5};

}  // extern "C"
