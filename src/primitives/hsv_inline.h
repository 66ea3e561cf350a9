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

// Rgb2Hsv360: if r is the largest (tested first) the hue is (step (g - b)) >> 16, plus 360
// when g < b; if g is: 120 + ((step (b - r)) >> 16); else 240 + ((step (r - g)) >> 16).
// Grey (d = 0) takes the r branch with g - b = 0 and gives hue 0, saturation 0. Selects, not
// branches, as in hueFromBytes.
inline tag_HSV360 rgbToHsv360(unsigned int pixel) {
    const int b = pixel & 255, g = (pixel >> 8) & 255, r = (pixel >> 16) & 255;
    const int a = static_cast<int>(pixel >> 24);
    const int mx = max3(r, g, b);
    const int d = mx - min3(r, g, b);
    const int64_t step = g_recip_60_power2_16[d];
    const bool isR = r == mx;
    const bool isG = !isR && g == mx;
    const int diff = isR ? g - b : (isG ? b - r : r - g);
    const int base = isR ? (g < b ? 360 : 0) : (isG ? 120 : 240);
    return tag_HSV360{base + sixtyShift(step, diff), d * g_recip_power2_20[mx], mx | (a << 8)};
}

// Low 32 bits the saturation, high 32 bits the value max(B, G, R).
inline uint64_t svFromRgb(unsigned int pixel) {
    const int b = pixel & 255, g = (pixel >> 8) & 255, r = (pixel >> 16) & 255;
    const int mx = max3(r, g, b);
    const int d = mx - min3(r, g, b);
    const uint32_t s = static_cast<uint32_t>(d * g_recip_power2_20[mx]);  // 0 for d = 0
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
    s = std::min(std::max(s, 0), 1 << 20);
    f = std::min(std::max(f, 0), 1024);
    const unsigned us = static_cast<unsigned>(s);
    const unsigned p = (((1u << 20) - us) * v) >> 20;
    const unsigned q = ((65536u - static_cast<unsigned>((f * s) >> 14)) * v) >> 16;
    const unsigned t = ((65536u - static_cast<unsigned>(((1024 - f) * s) >> 14)) * v) >> 16;
    return {p, q, t};
}

// (R, G, B) of a sector: sector 0 is (v, t, p), 1 (q, v, p), 2 (p, v, t), 3 (p, q, v),
// 4 (t, p, v), 5 and any other (v, p, q). The four values sit in one word and the sector
// picks each channel's byte by a shift, so that no branch depends on the hue.
inline unsigned int sectorPixel(int sector, unsigned v, const Pqt& k, unsigned a) {
    // Byte positions of v, p, q, t in the word: 0, 8, 16, 24. Per sector R | G << 8 | B << 16.
    static constexpr uint32_t kShifts[6] = {
        0 | 24 << 8 | 8 << 16, 16 | 0 << 8 | 8 << 16, 8 | 0 << 8 | 24 << 16,
        8 | 16 << 8 | 0 << 16, 24 | 8 << 8 | 0 << 16, 0 | 8 << 8 | 16 << 16,
    };
    const uint32_t word = (v & 255u) | (k.p & 255u) << 8 | (k.q & 255u) << 16 | (k.t & 255u) << 24;
    const uint32_t sh = kShifts[static_cast<unsigned>(sector) > 5u ? 5 : sector];
    return pack(word >> (sh & 31), word >> ((sh >> 8) & 31), word >> ((sh >> 16) & 31), a);
}

// Saturation 0 gives grey whatever the hue: p, q and t all equal v then. Otherwise a hue
// outside 0..359 has no sector and gives black (it indexes two 360-entry tables).
inline unsigned int hsvToRgb360(tag_HSV360 in) {
    const unsigned v = static_cast<unsigned>(in.value) & 255u;
    const unsigned a = (static_cast<unsigned>(in.value) >> 8) & 255u;
    const bool inRange = static_cast<uint32_t>(in.hue) < 360u;
    const int hue = inRange ? in.hue : 0;
    const Pqt k = pqt(v, in.saturation, g_hue_remainder_power2_10[hue]);
    const unsigned int rgb = sectorPixel(g_hue_quotient_60[hue], v, k, a);
    return inRange || in.saturation == 0 ? rgb : pack(0, 0, 0, a);
}

}  // namespace hsv
}  // namespace morvane

#endif
