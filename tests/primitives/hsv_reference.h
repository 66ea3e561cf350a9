// The fixed-point hue and HSV conversions written out plainly, branch by branch and with
// 64-bit products, as the tests' reference for the library's selects and lane loops.
#ifndef MORVANE_TESTS_PRIMITIVES_HSV_REFERENCE_H
#define MORVANE_TESTS_PRIMITIVES_HSV_REFERENCE_H

#include <algorithm>
#include <cstdint>

#include "morvane/primitives.h"
#include "morvane/tonetables.h"

namespace hsvref {

inline unsigned int pixel(int r, int g, int b, int a = 0) {
    return unsigned(b) | (unsigned(g) << 8) | (unsigned(r) << 16) | (unsigned(a) << 24);
}

// p / 65536 rounded toward minus infinity.
inline int floorShift16(int64_t p) {
    return static_cast<int>(p >= 0 ? p >> 16 : -((-p + 65535) >> 16));
}

// HueFromRGB of bytes.
inline int hue(int r, int g, int b) {
    const int mx = std::max({r, g, b}), d = mx - std::min({r, g, b});
    const int64_t step = d != 0 ? (60 << 16) / d : 0;  // any step gives 0 for grey
    if (r == mx) return g < b ? 360 - floorShift16(step * (b - g)) : floorShift16(step * (g - b));
    if (g == mx) return 120 + floorShift16(step * (b - r));
    return 240 + floorShift16(step * (r - g));
}

// Rgb2Hsv360.
inline tag_HSV360 rgbToHsv(unsigned int px) {
    const int b = px & 255, g = (px >> 8) & 255, r = (px >> 16) & 255, a = px >> 24;
    const int mx = std::max({r, g, b}), d = mx - std::min({r, g, b});
    tag_HSV360 out{0, 0, mx | a << 8};
    if (d == 0) return out;
    out.saturation = d * ((1 << 20) / mx);
    const int64_t step = (60 << 16) / d;
    if (r == mx) {
        const int x = floorShift16(step * (g - b));
        out.hue = g < b ? x + 360 : x;
    } else if (g == mx) {
        out.hue = 120 + floorShift16(step * (b - r));
    } else {
        out.hue = 240 + floorShift16(step * (r - g));
    }
    return out;
}

// CalB<sector>: B, G, R of one sector, alpha 0, saturation and fraction limited.
inline unsigned int sector(int sector, unsigned v, int s, int f) {
    const int64_t S = std::clamp(s, 0, 1 << 20), F = std::clamp(f, 0, 1024);
    const unsigned p = static_cast<unsigned>((((1 << 20) - S) * v) >> 20);
    const unsigned q = static_cast<unsigned>(((65536 - ((F * S) >> 14)) * v) >> 16);
    const unsigned t = static_cast<unsigned>(((65536 - (((1024 - F) * S) >> 14)) * v) >> 16);
    switch (sector) {
        case 0:
            return pixel(v, t, p);
        case 1:
            return pixel(q, v, p);
        case 2:
            return pixel(p, v, t);
        case 3:
            return pixel(p, q, v);
        case 4:
            return pixel(t, p, v);
        default:
            return pixel(v, p, q);
    }
}

// Hsv2Rgb360.
inline unsigned int hsvToRgb(const tag_HSV360& in) {
    const unsigned v = in.value & 255, a = (in.value >> 8) & 255;
    if (in.saturation == 0) return pixel(v, v, v, a);
    if (in.hue < 0 || in.hue > 359) return pixel(0, 0, 0, a);
    return sector(in.hue / 60, v, in.saturation, ((in.hue % 60) * 1024) / 60) | a << 24;
}

}  // namespace hsvref

#endif
