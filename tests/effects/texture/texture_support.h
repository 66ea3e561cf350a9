// Frames, parameter blocks and description checks shared by the texture tests.
#ifndef MORVANE_TESTS_GEOMETRY_TEXTURES_SUPPORT_H
#define MORVANE_TESTS_GEOMETRY_TEXTURES_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "morvane/plugin.h"

namespace texture_test {

inline std::vector<unsigned char> randomFrame(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<unsigned char> f(4 * static_cast<std::size_t>(w) * h);
    for (auto& b : f) b = static_cast<unsigned char>(rng());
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

inline uint32_t pixelAt(const std::vector<unsigned char>& f, int w, int x, int y) {
    uint32_t v;
    std::memcpy(&v, &f[4 * (static_cast<std::size_t>(y) * w + x)], 4);
    return v;
}

struct ParamRow {
    const wchar_t* name;
    int kind;
    double minimum, defaultValue, maximum;
};

// The effect describes exactly rows, in order, and nothing at rows.size().
inline void expectParams(CBaseFilterProc& fx, const std::vector<ParamRow>& rows) {
    for (std::size_t i = 0; i <= rows.size(); ++i) {
        _tagEffectParamsInfo info;
        std::memset(&info, 0xEE, sizeof info);
        const _tagEffectParamsInfo before = info;
        fx.GetParamsInfo(&info, static_cast<int>(i));
        if (i == rows.size()) {
            EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << "index " << i;
            continue;
        }
        EXPECT_EQ(info.index, static_cast<int>(i));
        EXPECT_EQ(std::wstring(info.name), std::wstring(rows[i].name)) << "index " << i;
        EXPECT_EQ(info.kind, rows[i].kind) << "index " << i;
        EXPECT_EQ(info.minimum, rows[i].minimum) << "index " << i;
        EXPECT_EQ(info.defaultValue, rows[i].defaultValue) << "index " << i;
        EXPECT_EQ(info.maximum, rows[i].maximum) << "index " << i;
    }
}

}  // namespace texture_test

#endif
