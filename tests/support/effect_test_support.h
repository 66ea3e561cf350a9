// Helpers of the effect-class tests: deterministic frames, parameter blocks, pixel access,
// a render call that checks the source is only read and nothing is written past the frame,
// and a check of reported parameter descriptions.
#ifndef MORVANE_TESTS_SUPPORT_EFFECT_TEST_SUPPORT_H
#define MORVANE_TESTS_SUPPORT_EFFECT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "morvane/plugin.h"

namespace effecttest {

using Frame = std::vector<unsigned char>;
constexpr std::size_t kCanary = 32;
constexpr unsigned char kUnwritten = 0xA5;

// Pseudo-random bytes, alpha included, so every pixel is distinct in practice.
inline Frame noiseFrame(int w, int h, uint32_t seed = 1) {
    Frame f(static_cast<std::size_t>(w) * h * 4);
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

inline uint32_t pixel(const Frame& f, int w, int x, int y) {
    uint32_t v;
    std::memcpy(&v, &f[4 * (static_cast<std::size_t>(y) * w + x)], 4);
    return v;
}

// Renders one frame into a destination pre-filled with kUnwritten.
inline Frame render(CBaseFilterProc& fx, const Frame& src, _tagEffectParams params) {
    Frame in = src;
    Frame dst(src.size() + kCanary, kUnwritten);
    fx.DoEffect(in.data(), dst.data(), &params);
    EXPECT_EQ(in, src) << "the source is only read";
    for (std::size_t i = src.size(); i < dst.size(); ++i) {
        if (dst[i] != kUnwritten) {
            ADD_FAILURE() << "write past the frame at byte " << i;
            break;
        }
    }
    dst.resize(src.size());
    return dst;
}

// The frame whose pixel (x, y) is want(x, y): a closed form to compare a render with.
template <class F>
Frame expected(int w, int h, F want) {
    Frame f(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t v = want(x, y);
            std::memcpy(&f[4 * (static_cast<std::size_t>(y) * w + x)], &v, 4);
        }
    }
    return f;
}

// Asks fx to describe index into *out; false when it left the record untouched.
inline bool describe(CBaseFilterProc& fx, int index, _tagEffectParamsInfo* out) {
    _tagEffectParamsInfo info, untouched;
    std::memset(&info, 0x5C, sizeof info);
    untouched = info;
    fx.GetParamsInfo(&info, index);
    *out = info;
    return std::memcmp(&info, &untouched, sizeof info) != 0;
}

struct Described {
    const wchar_t* name;
    int kind;
    double minimum;
    double defaultValue;
    double maximum;
};

// Checks that fx describes exactly rows, indexes 0..count - 1, and nothing else.
template <std::size_t N>
void expectDescriptions(CBaseFilterProc& fx, const Described (&rows)[N]) {
    for (int i = 0; i < static_cast<int>(N); ++i) {
        _tagEffectParamsInfo info;
        ASSERT_TRUE(describe(fx, i, &info)) << "index " << i;
        EXPECT_EQ(info.index, i);
        EXPECT_STREQ(info.name, rows[i].name);
        EXPECT_EQ(info.kind, rows[i].kind) << "index " << i;
        EXPECT_EQ(info.minimum, rows[i].minimum) << "index " << i;
        EXPECT_DOUBLE_EQ(info.defaultValue, rows[i].defaultValue) << "index " << i;
        EXPECT_EQ(info.maximum, rows[i].maximum) << "index " << i;
    }
    for (int i : {-1, static_cast<int>(N), 8, 1000}) {
        _tagEffectParamsInfo info;
        EXPECT_FALSE(describe(fx, i, &info)) << "index " << i;
    }
    fx.GetParamsInfo(nullptr, 0);  // a null record is ignored
}

}  // namespace effecttest

#endif
