// Inline forms of the fixed-point hue and HSV conversions, for per-pixel loops inside the
// library; the exported functions of hsv.cpp are these same functions. Pixels are 32-bit
// words with B in bits 0..7, G 8..15, R 16..23, A 24..31.
#ifndef MORVANE_PRIMITIVES_HSV_INLINE_H
#define MORVANE_PRIMITIVES_HSV_INLINE_H

#include <algorithm>
#include <cstdint>

#include "morvane/primitives.h"
#include "morvane/tonetables.h"

namespace morvane {
namespace hsv {

// (step * diff) >> 16 rounding toward minus infinity, also for a negative diff.
inline int sixtyShift(int64_t step, int diff) {
    const int64_t p = step * diff;
    return static_cast<int>(p >= 0 ? p >> 16 : ~((~p) >> 16));
}

inline int max3(int a, int b, int c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); }
inline int min3(int a, int b, int c) { return a < b ? (a < c ? a : c) : (b < c ? b : c); }

// HueFromRGB for bytes r, g, b: 0..360, 0 for grey and black. If r is the largest (tested
// first): 360 - ((step (b - g)) >> 16) when g < b, else (step (g - b)) >> 16; if g is:
// 120 + ((step (b - r)) >> 16); else 240 + ((step (r - g)) >> 16), with step the entry of
// max - min (0 for grey, which gives 0). Written with selects rather than branches: hues of
// neighbouring pixels rarely take the same path.
inline int hueFromBytes(int r, int g, int b) {
    const int mx = std::max(std::max(r, g), b);
    const int d = mx - std::min(std::min(r, g), b);
    const int64_t step = g_recip_60_power2_16[d];
    // All-ones masks for the largest channel; the arithmetic keeps the compiler from
    // turning the choice back into branches.
    const int mR = -static_cast<int>(r == mx);
    const int mG = ~mR & -static_cast<int>(g == mx);
    const int mB = ~(mR | mG);
    const int down = static_cast<int>(r == mx) & static_cast<int>(g < b);
    const int gb = g - b;
    const int absGb = (gb ^ -down) + down;
    const int diff = (mR & absGb) | (mG & (b - r)) | (mB & (r - g));
    const int base = (mR & -down & 360) | (mG & 120) | (mB & 240);
    const int t = sixtyShift(step, diff);
    return base + ((t ^ -down) + down);
}

inline tag_HSV360 rgbToHsv360(unsigned int pixel) {
    const int b = pixel & 255, g = (pixel >> 8) & 255, r = (pixel >> 16) & 255;
    const int a = static_cast<int>(pixel >> 24);
    const int mx = max3(r, g, b);
    const int d = mx - min3(r, g, b);
    tag_HSV360 out{0, 0, mx | (a << 8)};
    if (d == 0) return out;
    out.saturation = d * g_recip_power2_20[mx];
    const int64_t step = g_recip_60_power2_16[d];
    if (r == mx) {
        const int x = sixtyShift(step, g - b);
        out.hue = g < b ? x + 360 : x;
    } else if (g != mx) {
        out.hue = sixtyShift(step, r - g) + 240;
    } else {
        out.hue = sixtyShift(step, b - r) + 120;
    }
    return out;
}

// Low 32 bits the saturation, high 32 bits the value max(B, G, R).
inline uint64_t svFromRgb(unsigned int pixel) {
    const int b = pixel & 255, g = (pixel >> 8) & 255, r = (pixel >> 16) & 255;
    const int mx = max3(r, g, b);
    const int d = mx - min3(r, g, b);
    const uint32_t s = d != 0 ? static_cast<uint32_t>(d * g_recip_power2_20[mx]) : 0u;
    return static_cast<uint64_t>(s) | (static_cast<uint64_t>(mx) << 32);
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

inline unsigned int hsvToRgb360(tag_HSV360 in) {
    const unsigned v = static_cast<unsigned>(in.value) & 255u;
    const unsigned a = (static_cast<unsigned>(in.value) >> 8) & 255u;
    if (in.saturation == 0) return pack(v, v, v, a);
    // The hue indexes two 360-entry tables: outside 0..359 it has no sector and gives black.
    if (in.hue < 0 || in.hue > 359) return pack(0, 0, 0, a);
    const int sector = g_hue_quotient_60[in.hue];
    const Pqt k = pqt(v, in.saturation, g_hue_remainder_power2_10[in.hue]);
    return sectorPixel(sector, v, k, a);
}

}  // namespace hsv
}  // namespace morvane

#endif
