// Helpers of the colour-mixing tests: frames of given or pseudo-random pixels, parameter
// blocks, and a render call that checks the source stays unchanged and nothing is written
// past the frame.
#ifndef MORVANE_TESTS_COLOR_MIXING_MIXING_SUPPORT_H
#define MORVANE_TESTS_COLOR_MIXING_MIXING_SUPPORT_H

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "morvane/plugin.h"

namespace morvane {
namespace mixing {

using Pixel = std::array<unsigned char, 4>;  // B, G, R, A bytes as stored
using Frame = std::vector<unsigned char>;
constexpr size_t kCanary = 32;

inline Frame frameOf(std::initializer_list<Pixel> pixels) {
    Frame f(pixels.size() * 4);
    size_t i = 0;
    for (const Pixel& p : pixels)
        for (unsigned char byte : p) f[i++] = byte;
    return f;
}

// w x h pixels of pseudo-random bytes, alpha included.
inline Frame noiseFrame(int w, int h, uint32_t seed = 1) {
    Frame f(static_cast<size_t>(w) * h * 4);
    uint32_t x = seed * 2654435761u + 977u;
    for (auto& b : f) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(x >> 24);
    }
    return f;
}

inline Pixel pixelAt(const Frame& f, size_t i) {
    return {f[4 * i], f[4 * i + 1], f[4 * i + 2], f[4 * i + 3]};
}

inline _tagEffectParams block(int id, std::initializer_list<double> values = {}) {
    _tagEffectParams p;
    std::memset(&p, 0, sizeof p);
    p.effectId = id;
    int i = 0;
    for (double v : values) p.values[i++] = v;
    return p;
}

// Renders src (whose size must match the effect's frame) and returns dst, checking that
// src is not written and that the bytes after the frame stay untouched.
inline Frame render(CBaseFilterProc& fx, const Frame& src, _tagEffectParams* params) {
    Frame in = src;
    Frame dst(src.size() + kCanary, 0xA5);
    fx.DoEffect(in.data(), dst.data(), params);
    EXPECT_EQ(in, src) << "the source was written";
    for (size_t i = src.size(); i < dst.size(); ++i)
        EXPECT_EQ(dst[i], 0xA5) << "written past the frame at byte " << i;
    dst.resize(src.size());
    return dst;
}

inline Frame render(CBaseFilterProc& fx, const Frame& src, _tagEffectParams params) {
    return render(fx, src, &params);
}

}  // namespace mixing
}  // namespace morvane

#endif
