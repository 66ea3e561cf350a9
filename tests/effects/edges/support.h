// Helpers of the edge, relief and posterise tests: frames, parameter blocks, a render call
// that checks the source stays unchanged and nothing is written past the frame, and pixel
// access.
#ifndef MORVANE_TESTS_COLOR_EDGES_SUPPORT_H
#define MORVANE_TESTS_COLOR_EDGES_SUPPORT_H

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "morvane/plugin.h"

namespace morvane {
namespace edges {

using Frame = std::vector<unsigned char>;
using Pixel = std::array<int, 4>;
constexpr size_t kCanary = 32;
constexpr unsigned char kUnwritten = 0xA5;

struct Size {
    int w, h;
};
// Frame sizes every class must handle: single pixels, single rows and columns, odd sizes.
const Size kSizes[] = {{1, 1}, {1, 3}, {3, 1}, {2, 2}, {2, 5}, {5, 2}, {3, 3}, {7, 5}, {17, 9}};

inline Frame noiseFrame(int w, int h, uint32_t seed) {
    Frame f(static_cast<size_t>(w) * h * 4);
    uint32_t x = seed * 2654435761u + 977u;
    for (auto& b : f) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(x >> 24);
    }
    return f;
}

inline Frame flatFrame(int w, int h, Pixel p) {
    Frame f(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<unsigned char>(p[i % 4]);
    return f;
}

inline _tagEffectParams block(int id, std::initializer_list<double> values) {
    _tagEffectParams p;
    std::memset(&p, 0, sizeof p);
    p.effectId = id;
    int i = 0;
    for (double v : values) p.values[i++] = v;
    return p;
}

// Renders src; bytes the effect leaves alone read kUnwritten.
inline Frame render(CBaseFilterProc& fx, const Frame& src, _tagEffectParams params) {
    Frame in = src;
    Frame dst(src.size() + kCanary, kUnwritten);
    fx.DoEffect(in.data(), dst.data(), &params);
    EXPECT_EQ(in, src) << "the source is only read";
    for (size_t i = src.size(); i < dst.size(); ++i) {
        if (dst[i] != kUnwritten) {
            ADD_FAILURE() << "write past the frame at byte " << i;
            break;
        }
    }
    dst.resize(src.size());
    return dst;
}

inline Pixel at(const Frame& f, int w, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return {f[i], f[i + 1], f[i + 2], f[i + 3]};
}

inline void set(Frame& f, int w, int x, int y, Pixel p) {
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    for (int k = 0; k < 4; ++k) f[i + k] = static_cast<unsigned char>(p[k]);
}

}  // namespace edges
}  // namespace morvane

#endif
