// Helpers of the noise, Ising, cluster and canvas tests: frames, parameter blocks, a render
// call that checks the source stays unchanged and nothing is written past the frame, and a
// fixture that starts every test from a freshly loaded library's process state.
#ifndef MORVANE_TESTS_COLOR_NOISE_SUPPORT_H
#define MORVANE_TESTS_COLOR_NOISE_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "plugin/reset.h"
#include "morvane/plugin.h"

namespace morvane {
namespace noise {

using Frame = std::vector<unsigned char>;
constexpr size_t kCanary = 32;
constexpr unsigned char kUnwritten = 0xA5;

struct Size {
    int w, h;
};

// Random-looking bytes, alpha included, from a small generator of the test's own.
inline Frame noiseFrame(int w, int h, uint32_t seed) {
    Frame f(static_cast<size_t>(w) * h * 4);
    uint32_t x = seed * 2654435761u + 977u;
    for (auto& b : f) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(x >> 24);
    }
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

// Renders src into a destination pre-filled with kUnwritten; returns the frame part.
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

inline size_t at(int w, int x, int y) { return (static_cast<size_t>(y) * w + x) * 4; }

class FreshState : public ::testing::Test {
protected:
    void SetUp() override { resetProcessStateForTests(); }
    void TearDown() override { resetProcessStateForTests(); }
};

}  // namespace noise
}  // namespace morvane

#endif
