// The description check of the texture tests, beside the shared effect-test helpers.
#ifndef MORVANE_TESTS_GEOMETRY_TEXTURES_SUPPORT_H
#define MORVANE_TESTS_GEOMETRY_TEXTURES_SUPPORT_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "morvane/plugin.h"
#include "support/effect_test_support.h"

namespace texture_test {

using effecttest::block;
using effecttest::pixel;
using effecttest::randomFrame;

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
