// ColorAdjust and the colour-adjust table builders.
#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/tone/ColorAdjFilter.h"
#include "effects/tone/color_adjust_lut.h"
#include "tone_support.h"

namespace {

using namespace tone_test;

TEST(ColorAdjust, Tables) {
    // (RedScale, GreenScale, BlueScale) and spot entries of the tables for byte 2 (red),
    // byte 1 and byte 0 (blue). 127.5 is the unchanged middle; 255 triples a byte (about),
    // 0 takes it to about a third.
    struct Case {
        double red, green, blue;
        std::vector<std::pair<int, int>> byte2, byte1, byte0;
    };
    const std::vector<std::pair<int, int>> same = {
        {0, 0}, {1, 1}, {100, 100}, {254, 254}, {255, 255}};
    const std::vector<std::pair<int, int>> triple = {{0, 0},    {1, 3},    {10, 30},
                                                     {50, 150}, {85, 255}, {255, 255}};
    const std::vector<std::pair<int, int>> third = {{0, 0}, {2, 1}, {10, 3}, {100, 33}, {255, 85}};
    const Case cases[] = {
        {127.5, 127.5, 127.5, same, same, same},
        {255, 127.5, 127.5, triple, same, same},
        {127.5, 127.5, 255, same, same, triple},
        {0, 255, 127.5, third, triple, same},
        // NaN counts as scale 0, an infinite scale saturates every level above 0.
        {NAN, 127.5, INFINITY, third, same, {{0, 0}, {1, 255}, {255, 255}}},
    };
    const std::vector<unsigned char> src = rampFrame();
    auto fx = make(49, 256, 1);
    ASSERT_TRUE(fx);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.red << " " << c.green << " " << c.blue);
        _tagEffectParams p = block(49, {c.red, c.green, c.blue});
        const std::vector<unsigned char> dst = run(*fx, src, &p);
        const std::vector<std::pair<int, int>>* spots[3] = {&c.byte0, &c.byte1, &c.byte2};
        for (int k = 0; k < 3; ++k) {
            for (const auto& s : *spots[k]) {
                EXPECT_EQ(dst[4 * rampPixel(k, s.first) + k], s.second)
                    << "byte " << k << " level " << s.first;
            }
        }
        expectAlphaCopied(src, dst);
    }
}

TEST(ColorAdjust, OtherIdOrNullWritesNothing) {
    const std::vector<unsigned char> src = rampFrame();
    auto fx = make(49, 256, 1);
    std::vector<unsigned char> dst(src.size(), kCanary);
    const std::vector<unsigned char> untouched(dst);
    unsigned char* s = const_cast<unsigned char*>(src.data());
    _tagEffectParams other = block(48, {255, 255, 255});
    _tagEffectParams own = block(49, {255, 255, 255});
    fx->DoEffect(s, dst.data(), &other);
    fx->DoEffect(s, dst.data(), nullptr);
    fx->DoEffect(nullptr, dst.data(), &own);
    fx->DoEffect(s, nullptr, &own);
    EXPECT_EQ(dst, untouched);
}

TEST(ColorAdjust, InitAndUninit) {
    morvane::CColorAdjFilter fx(2, 1);
    ASSERT_NE(fx.settings(), nullptr);
    fx.Uninit();
    EXPECT_EQ(fx.settings(), nullptr);
    fx.Uninit();
    // With its settings gone it describes nothing; a frame creates them again.
    const _tagEffectParamsInfo info = describe(fx, 0);
    EXPECT_EQ(info.index, 0x5A5A5A5A);
    std::vector<unsigned char> src = {10, 20, 30, 40, 50, 60, 70, 80};
    _tagEffectParams p = block(49, {255, 127.5, 127.5});
    const std::vector<unsigned char> dst = run(fx, src, &p);
    EXPECT_EQ(dst, (std::vector<unsigned char>{10, 20, 90, 40, 50, 60, 210, 80}));
    fx.Init();  // already there: nothing changes
    EXPECT_EQ(fx.settings()->scale[2], 1.0f);
    EXPECT_EQ(fx.settings()->lumaMode, 100);
    EXPECT_EQ(fx.settings()->blendMode, 0);
    EXPECT_EQ(fx.settings()->lumaFormula, 1);
}

// Entry i of the three tables of a builder.
struct Level {
    int i;
    int t0, t1, t2;
};

void expectLevels(const morvane::lut_s& lut, const std::vector<Level>& levels) {
    for (const Level& l : levels) {
        EXPECT_EQ(lut.table[0][l.i], l.t0) << "level " << l.i;
        EXPECT_EQ(lut.table[1][l.i], l.t1) << "level " << l.i;
        EXPECT_EQ(lut.table[2][l.i], l.t2) << "level " << l.i;
    }
}

TEST(ColorAdjustTables, GainOffsetAndPowerBuilders) {
    morvane::lut_s lut;
    // Gains: about 1/3, 1 and 3.
    morvane::make_lut3(0.0f, 0.5f, 1.0f, &lut, 100, 1);
    expectLevels(lut, {{0, 0, 0, 0}, {10, 3, 10, 30}, {100, 33, 100, 255}, {255, 85, 255, 255}});
    // Offsets: -75, 0 and +75, floored at 0 and limited at 255.
    morvane::make_lut1(0.0f, 0.5f, 1.0f, &lut, 100, 1);
    expectLevels(lut, {{0, 0, 0, 75}, {75, 0, 75, 150}, {100, 25, 100, 175}, {200, 125, 200, 255}});
    // Powers: exponent about 3 (s = 0), 1 (s = 0.5) and 1/3 (s = 1).
    morvane::make_lut2(0.0f, 0.5f, 1.0f, &lut, 100, 1);
    expectLevels(lut, {{0, 0, 0, 0}, {128, 32, 128, 203}, {255, 255, 255, 255}});
}

TEST(ColorAdjustTables, LumaPreservation) {
    // With luma kept, the gains of one level are rescaled so that their luma is the level
    // again: under both formulas a gain on one table darkens the other two.
    morvane::lut_s lut;
    for (int formula : {0, 1, 7}) {
        morvane::make_lut3(1.0f, 0.5f, 0.5f, &lut, morvane::kPreserveLuma, formula);
        const double w0 = formula == 0 ? 0.299 : 0.2126;
        const double w1 = formula == 0 ? 0.587 : 0.7152;
        const double w2 = formula == 0 ? 0.114 : 0.0722;
        for (int i : {40, 60, 80}) {
            const double luma = w0 * lut.table[0][i] + w1 * lut.table[1][i] + w2 * lut.table[2][i];
            if (formula == 7) {
                // The level itself as the luma: the gains stay as they are.
                EXPECT_EQ(lut.table[0][i], std::min(255, static_cast<int>(i * 2.99985f + 0.5f)))
                    << i;
                EXPECT_EQ(lut.table[1][i], i);
            } else {
                EXPECT_NEAR(luma, i, 1.0) << "formula " << formula << " level " << i;
                EXPECT_GT(lut.table[0][i], i);
                EXPECT_LT(lut.table[1][i], i);
            }
        }
        EXPECT_EQ(lut.table[0][0], 0);  // luma 0: all three entries 0
    }
}

TEST(ColorAdjustTables, ApplyBlendsByAlpha) {
    morvane::lut_s lut;
    for (int i = 0; i < 256; ++i) {
        lut.table[0][i] = 255;
        lut.table[1][i] = 0;
        lut.table[2][i] = static_cast<unsigned char>(255 - i);
    }
    // Pixels (bytes 0..3): alpha 255 takes the table, 0 the source, 128 a mix.
    const unsigned char src[3][4] = {
        {100, 100, 100, 255}, {100, 100, 100, 0}, {100, 100, 100, 128}};
    unsigned char plain[3][4], blended[3][4];
    morvane::apply_lut(reinterpret_cast<const unsigned int*>(src),
                       reinterpret_cast<unsigned int*>(plain), 3, &lut, 0);
    morvane::apply_lut(reinterpret_cast<const unsigned int*>(src),
                       reinterpret_cast<unsigned int*>(blended), 3, &lut, 1);
    const unsigned char expectPlain[3][4] = {
        {255, 0, 155, 255}, {255, 0, 155, 0}, {255, 0, 155, 128}};
    // (table * 128 + 127 * 100) / 255: 177, 49 and 127.
    const unsigned char expectBlend[3][4] = {
        {255, 0, 155, 255}, {100, 100, 100, 0}, {177, 49, 127, 128}};
    EXPECT_EQ(std::memcmp(plain, expectPlain, sizeof plain), 0);
    EXPECT_EQ(std::memcmp(blended, expectBlend, sizeof blended), 0);
}

TEST(ColorAdjustTables, ValueHelpers) {
    EXPECT_EQ(morvane::pwr(0.0f, 2.0f), 0.0f);
    EXPECT_EQ(morvane::pwr(-1.0f, 2.0f), 0.0f);
    EXPECT_NEAR(morvane::pwr(4.0f, 0.5f), 2.0f, 1e-6);
    EXPECT_EQ(morvane::map_value_forward(0.25, 10.0f, 20.0f), 12.5f);
    EXPECT_EQ(morvane::map_value_backward(12.5f, 10.0f, 20.0f), 0.25f);
    EXPECT_NEAR(morvane::map_value_forward_log(0.5, 1.0f, 100.0f), 10.0f, 1e-5);
    EXPECT_NEAR(morvane::map_value_forward_log(1.0, 1.0f, 100.0f), 100.0f, 1e-4);
    EXPECT_NEAR(morvane::map_value_forward_log(0.0, 1.0f, 100.0f), 1.0f, 1e-6);
}

}  // namespace
