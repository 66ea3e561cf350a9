// Shared pieces of the colour-selection tests: colours of a chosen hue and the two mixes.
#ifndef MORVANE_TESTS_ENGINE_COLORSELECT_HELPERS_H
#define MORVANE_TESTS_ENGINE_COLORSELECT_HELPERS_H

#include <array>
#include <cstdint>

#include "support/engine_frame.h"
#include "morvane/primitives.h"

namespace cstest {

using enginetest::Px;

// The grey of a colour, computed from the weights rather than the library's tables.
inline int luma(const Px& p) { return (306 * p.r + 601 * p.g + 117 * p.b + 512) >> 10; }

inline Px grey(const Px& p) {
    const uint8_t y = static_cast<uint8_t>(luma(p));
    return {y, y, y, p.a};
}

// (K w + Y (65536 - w)) >> 16 per channel, alpha from `alpha`.
inline Px mixed(const Px& k, int y, int w, uint8_t alpha) {
    auto ch = [&](int c) { return static_cast<uint8_t>((c * w + y * (65536 - w)) >> 16); };
    return {ch(k.b), ch(k.g), ch(k.r), alpha};
}

// The feather ramp as listed.
constexpr int kRamp[20] = {403,   1603,  3571,  6258,  9597,  13507, 17891, 22642, 27641, 32767,
                           37894, 42893, 47644, 52028, 55938, 59277, 61964, 63932, 65132, 65536};

// A fully saturated colour (one channel 255, one 0) whose HueFromRGB is h, for h in 0..360.
inline Px colourOfHue(int h) {
    static const std::array<Px, 361> table = [] {
        std::array<Px, 361> t{};
        std::array<bool, 361> found{};
        auto offer = [&](int r, int g, int b) {
            const int hue = HueFromRGB(r, g, b);
            if (hue >= 0 && hue <= 360 && !found[hue]) {
                found[hue] = true;
                t[hue] = {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r),
                          255};
            }
        };
        for (int i = 0; i < 256; ++i) {
            offer(255, i, 0);
            offer(255 - i, 255, 0);
            offer(0, 255, i);
            offer(0, 255 - i, 255);
            offer(i, 0, 255);
            offer(255, 0, 255 - i);
        }
        return t;
    }();
    return table[h];
}

// A 19 x 19 frame whose pixel i (row-major) has hue i, 0..360, with alpha bytes that differ.
inline enginetest::Frame hueFrame() {
    enginetest::Frame f(19, 19);
    for (int i = 0; i < 361; ++i) {
        Px p = colourOfHue(i);
        p.a = static_cast<uint8_t>(i * 7 + 3);
        f.set(i % 19, i / 19, p);
    }
    return f;
}

inline Px hueFramePixel(const enginetest::Frame& f, int h) { return f.at(h % 19, h / 19); }

}  // namespace cstest

#endif
