// Helpers of the effect-class tests, the one copy every test folder uses: deterministic
// frames, parameter blocks, pixel access, a render call that checks the source is only read
// and nothing is written past the frame, and checks of reported parameter descriptions.
#ifndef MORVANE_TESTS_SUPPORT_EFFECT_TEST_SUPPORT_H
#define MORVANE_TESTS_SUPPORT_EFFECT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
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

// noiseFrame with the alpha bytes sorted into three kinds: mostly 255 (all of them when
// opaque), some zero and the rest partial, so a limit a colour takes from its alpha shows.
inline Frame noiseWithAlphaShades(int w, int h, uint32_t seed, bool opaque = false) {
    Frame f = noiseFrame(w, h, seed);
    for (std::size_t i = 3; i < f.size(); i += 4) {
        if (opaque || f[i] >= 200) {
            f[i] = 255;
        } else if (f[i] < 30) {
            f[i] = 0;
        } else {
            f[i] = static_cast<unsigned char>(255 - f[i] / 4);
        }
    }
    return f;
}

// Bytes from the standard library's Mersenne Twister, alpha included.
inline Frame randomFrame(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    Frame f(4 * static_cast<std::size_t>(w) * h);
    for (auto& b : f) b = static_cast<unsigned char>(rng());
    return f;
}

// Every pixel the B, G, R, A bytes of bgra.
inline Frame flatFrame(int w, int h, std::array<int, 4> bgra) {
    Frame f(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = static_cast<unsigned char>(bgra[i % 4]);
    return f;
}

// The same from a list of four values.
inline Frame flatFrame(int w, int h, std::initializer_list<int> bgra) {
    std::array<int, 4> p{};
    std::size_t i = 0;
    for (int v : bgra)
        if (i < p.size()) p[i++] = v;
    return flatFrame(w, h, p);
}

inline _tagEffectParams block(int id, std::initializer_list<double> values = {}) {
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

// Renders one frame into a destination pre-filled with kUnwritten; params may be null.
inline Frame render(CBaseFilterProc& fx, const Frame& src, _tagEffectParams* params) {
    Frame in = src;
    Frame dst(src.size() + kCanary, kUnwritten);
    fx.DoEffect(in.data(), dst.data(), params);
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

inline Frame render(CBaseFilterProc& fx, const Frame& src, _tagEffectParams params) {
    return render(fx, src, &params);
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

// The record fx writes for index, over a fill of 0x5A bytes, so that fields it leaves alone
// show.
inline _tagEffectParamsInfo describe(CBaseFilterProc& fx, int index) {
    _tagEffectParamsInfo info;
    std::memset(&info, 0x5A, sizeof info);
    fx.GetParamsInfo(&info, index);
    return info;
}

// The records fx describes from index 0 on, up to the first it leaves untouched (at most 8),
// each checked to carry its own index; index -1 and a null record must write nothing.
inline std::vector<_tagEffectParamsInfo> describedRecords(CBaseFilterProc& fx) {
    std::vector<_tagEffectParamsInfo> out;
    for (int i = 0; i < 8; ++i) {
        _tagEffectParamsInfo info, before;
        std::memset(&info, 0x5A, sizeof info);
        before = info;
        fx.GetParamsInfo(&info, i);
        if (std::memcmp(&info, &before, sizeof info) == 0) break;
        EXPECT_EQ(info.index, i);
        out.push_back(info);
    }
    _tagEffectParamsInfo info, before;
    std::memset(&info, 0x5A, sizeof info);
    before = info;
    fx.GetParamsInfo(&info, -1);
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << "index -1 writes nothing";
    fx.GetParamsInfo(nullptr, 0);
    return out;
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
