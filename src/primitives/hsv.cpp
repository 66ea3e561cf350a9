// Fixed-point hue and HSV conversions through reciprocal tables.
#include <cstdint>

#include "morvane/primitives.h"
#include "morvane/tonetables.h"

namespace {

template <int N, class F>
struct Table {
    int32_t v[N];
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
constexpr auto kRecip20 = makeTable<256>([](int i) { return i == 0 ? 0 : (1 << 20) / i; });
constexpr auto kQuotient60 = makeTable<360>([](int i) { return i / 60; });
constexpr auto kRemainder60 = makeTable<360>([](int i) { return ((i % 60) * 1024) / 60; });

// (step * diff) >> 16 rounding toward minus infinity, also for a negative diff.
inline int sixtyShift(int64_t step, int diff) {
    const int64_t p = step * diff;
    return static_cast<int>(p >= 0 ? p >> 16 : ~((~p) >> 16));
}

inline int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

struct Channels {
    int b, g, r, a;
};

inline Channels split(unsigned int pixel) {
    return {static_cast<int>(pixel & 255), static_cast<int>((pixel >> 8) & 255),
            static_cast<int>((pixel >> 16) & 255), static_cast<int>(pixel >> 24)};
}

inline unsigned int pack(unsigned r, unsigned g, unsigned b, unsigned a) {
    return (b & 255u) | ((g & 255u) << 8) | ((r & 255u) << 16) | ((a & 255u) << 24);
}

struct Pqt {
    unsigned p, q, t;
};

// V (1 - S), V (1 - S f) and V (1 - S (1 - f)) in fixed point; S within 0..2^20 and f
// within 0..1024 keep every product inside 32 bits.
inline Pqt pqt(unsigned v, int s, int f) {
    if (s < 0) s = 0;
    if (s > (1 << 20)) s = 1 << 20;
    if (f < 0) f = 0;
    if (f > 1024) f = 1024;
    const unsigned us = static_cast<unsigned>(s);
    const unsigned p = (((1u << 20) - us) * v) >> 20;
    const unsigned q = ((65536u - static_cast<unsigned>((f * s) >> 14)) * v) >> 16;
    const unsigned t = ((65536u - static_cast<unsigned>(((1024 - f) * s) >> 14)) * v) >> 16;
    return {p, q, t};
}

// (R, G, B) of a sector.
inline unsigned int sectorPixel(int sector, unsigned v, const Pqt& k, unsigned a) {
    switch (sector) {
        case 0: return pack(v, k.t, k.p, a);
        case 1: return pack(k.q, v, k.p, a);
        case 2: return pack(k.p, v, k.t, a);
        case 3: return pack(k.p, k.q, v, a);
        case 4: return pack(k.t, k.p, v, a);
        default: return pack(v, k.p, k.q, a);
    }
}

}  // namespace

extern "C" {

// Tables are exported as plain arrays, initialised from the constexpr builders above.
#define MORVANE_E4(t, i) t.v[i], t.v[i + 1], t.v[i + 2], t.v[i + 3]
#define MORVANE_E16(t, i) MORVANE_E4(t, i), MORVANE_E4(t, i + 4), MORVANE_E4(t, i + 8), MORVANE_E4(t, i + 12)
#define MORVANE_E64(t, i) MORVANE_E16(t, i), MORVANE_E16(t, i + 16), MORVANE_E16(t, i + 32), MORVANE_E16(t, i + 48)
#define MORVANE_E256(t) {MORVANE_E64(t, 0), MORVANE_E64(t, 64), MORVANE_E64(t, 128), MORVANE_E64(t, 192)}
#define MORVANE_E360(t) {MORVANE_E64(t, 0), MORVANE_E64(t, 64), MORVANE_E64(t, 128), MORVANE_E64(t, 192), \
                         MORVANE_E64(t, 256), MORVANE_E16(t, 320), MORVANE_E16(t, 336), MORVANE_E4(t, 352), \
                         MORVANE_E4(t, 356)}

const int32_t g_R_306[256] = MORVANE_E256(kR306);
const int32_t g_G_601[256] = MORVANE_E256(kG601);
const int32_t g_B_117[256] = MORVANE_E256(kB117);
const int32_t g_recip_power2_20[256] = MORVANE_E256(kRecip20);
const int32_t g_hue_quotient_60[360] = MORVANE_E360(kQuotient60);
const int32_t g_hue_remainder_power2_10[360] = MORVANE_E360(kRemainder60);

unsigned short HueFromRGB(int r, int g, int b) {
    r = clampByte(r);
    g = clampByte(g);
    b = clampByte(b);
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const int d = mx - mn;
    if (mx == 0 || d == 0) return 0;
    const int64_t step = g_recip_60_power2_16[d];
    int hue;
    if (r == mx) {
        hue = g < b ? 360 - sixtyShift(step, b - g) : sixtyShift(step, g - b);
    } else if (g == mx) {
        hue = 120 + sixtyShift(step, b - r);
    } else {
        hue = 240 + sixtyShift(step, r - g);
    }
    return static_cast<unsigned short>(hue);
}

unsigned short HueFromRGB_Select(int r, int g, int b) {
    const int cr = clampByte(r), cg = clampByte(g), cb = clampByte(b);
    const int mx = cr > cg ? (cr > cb ? cr : cb) : (cg > cb ? cg : cb);
    const int mn = cr < cg ? (cr < cb ? cr : cb) : (cg < cb ? cg : cb);
    if (mx == 0 || mx - mn < 11) return 512;
    return HueFromRGB(cr, cg, cb);
}

tag_HSV360 Rgb2Hsv360(unsigned int pixel) {
    const Channels c = split(pixel);
    const int mx = c.r > c.g ? (c.r > c.b ? c.r : c.b) : (c.g > c.b ? c.g : c.b);
    const int mn = c.r < c.g ? (c.r < c.b ? c.r : c.b) : (c.g < c.b ? c.g : c.b);
    const int d = mx - mn;
    tag_HSV360 hsv{0, 0, mx | (c.a << 8)};
    if (d == 0) return hsv;
    hsv.saturation = d * kRecip20.v[mx];
    const int64_t step = g_recip_60_power2_16[d];
    if (c.r == mx) {
        const int x = sixtyShift(step, c.g - c.b);
        hsv.hue = c.g < c.b ? x + 360 : x;
    } else if (c.g != mx) {
        hsv.hue = sixtyShift(step, c.r - c.g) + 240;
    } else {
        hsv.hue = sixtyShift(step, c.b - c.r) + 120;
    }
    return hsv;
}

uint64_t SvFromRgb(unsigned int pixel) {
    const Channels c = split(pixel);
    const int mx = c.r > c.g ? (c.r > c.b ? c.r : c.b) : (c.g > c.b ? c.g : c.b);
    const int mn = c.r < c.g ? (c.r < c.b ? c.r : c.b) : (c.g < c.b ? c.g : c.b);
    const int d = mx - mn;
    const uint32_t s = d != 0 ? static_cast<uint32_t>(d * kRecip20.v[mx]) : 0u;
    return static_cast<uint64_t>(s) | (static_cast<uint64_t>(mx) << 32);
}

unsigned int Hsv2Rgb360(tag_HSV360 hsv) {
    const unsigned v = static_cast<unsigned>(hsv.value) & 255u;
    const unsigned a = (static_cast<unsigned>(hsv.value) >> 8) & 255u;
    if (hsv.saturation == 0) return pack(v, v, v, a);
    // The hue indexes two 360-entry tables: outside 0..359 it has no sector and gives black.
    if (hsv.hue < 0 || hsv.hue > 359) return pack(0, 0, 0, a);
    const int sector = kQuotient60.v[hsv.hue];
    const Pqt k = pqt(v, hsv.saturation, kRemainder60.v[hsv.hue]);
    return sectorPixel(sector, v, k, a);
}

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

CalBFunc const pCalB[6] = {CalB0, CalB1, CalB2, CalB3, CalB4, CalB5};

}  // extern "C"
