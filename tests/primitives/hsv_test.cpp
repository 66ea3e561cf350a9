// Fixed-point hue and HSV helpers: the stated hues, the round trip over every colour, the
// exported functions against the formulas written out plainly, and the tables' rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "hsv_reference.h"
#include "morvane/primitives.h"
#include "morvane/tonetables.h"

namespace {

using hsvref::pixel;

TEST(Hue, StatedValues) {
    const struct {
        int r, g, b;
        unsigned hue, select;
    } cases[] = {
        {255, 0, 0, 0, 0},     {0, 255, 0, 120, 120},    {0, 0, 255, 240, 240},
        {255, 255, 0, 59, 59}, {200, 10, 11, 360, 360},  {100, 100, 100, 0, 512},
        {0, 0, 0, 0, 512},     {100, 95, 105, 270, 512},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HueFromRGB(c.r, c.g, c.b), c.hue) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(HueFromRGB_Select(c.r, c.g, c.b), c.select) << c.r << "," << c.g << "," << c.b;
    }
    EXPECT_NE(HueFromRGB_Select(100, 90, 101), 512);           // d = 11 has a hue
    EXPECT_EQ(HueFromRGB(-5, 300, 0), HueFromRGB(0, 255, 0));  // arguments limited to bytes
    EXPECT_EQ(Rgb2Hsv360(pixel(200, 10, 11)).hue, 359);        // rounds the other way
    const tag_HSV360 black = Rgb2Hsv360(pixel(0, 0, 0, 77));
    EXPECT_EQ(black.hue, 0);
    EXPECT_EQ(black.saturation, 0);
    EXPECT_EQ(black.value, 77 << 8);
}

TEST(Hue, NegativeProductsFloor) {
    // Green sector with b < r: 120 + floor(step * (b - r) / 65536).
    const int step = g_recip_60_power2_16[200 - 10];
    const int64_t p = int64_t(step) * (10 - 50);
    // Spells out the floor without shifting a negative number. Here -40 * 60 / 190 is about -12.6,
    // which floors to -13 and gives hue 107; truncation would give 108.
    const int64_t floorShift = p >= 0 ? p >> 16 : -((-p + 65535) >> 16);
    EXPECT_EQ(HueFromRGB(50, 200, 10), 120 + floorShift);
}

TEST(Hsv, RoundTripOverEveryColour) {
    int worst = 0;
    for (unsigned c = 0; c < (1u << 24); ++c) {
        const unsigned in = c | (0x5Au << 24);
        const tag_HSV360 hsv = Rgb2Hsv360(in);
        // ASSERT stops at the first bad colour; EXPECT could report millions of failures in this
        // loop.
        ASSERT_GE(hsv.hue, 0);
        ASSERT_LE(hsv.hue, 359);
        ASSERT_GE(hsv.saturation, 0);
        ASSERT_LE(hsv.saturation, 1 << 20);
        // Packs saturation in the low 32 bits and brightness in the high 32, without alpha, hence
        // the mask on value.
        const uint64_t sv = SvFromRgb(in);
        ASSERT_EQ(int32_t(sv & 0xFFFFFFFFu), hsv.saturation);
        ASSERT_EQ(int32_t(sv >> 32), hsv.value & 255);
        const unsigned out = Hsv2Rgb360(hsv);
        ASSERT_EQ(out >> 24, 0x5Au);
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = std::abs(int((in >> shift) & 255) - int((out >> shift) & 255));
            if (d > worst) worst = d;
        }
    }
    EXPECT_LE(worst, 5);
    for (unsigned p : {pixel(255, 0, 0), pixel(0, 255, 0), pixel(0, 0, 255)}) {
        // Full saturation falls 16 short of 1 << 20, since the reciprocal of 255 truncates to 4112
        // and 4112 * 255 = 1048560. Pure primaries still convert back exactly.
        EXPECT_EQ(Rgb2Hsv360(p).saturation, 1048560);
        EXPECT_EQ(Hsv2Rgb360(Rgb2Hsv360(p)), p);
    }
}

TEST(Hsv, GreyOutOfRangeHuesAndSectors) {
    EXPECT_EQ(Hsv2Rgb360({123, 0, 80 | (9 << 8)}), pixel(80, 80, 80, 9));
    for (int hue : {360, -1, 1000})
        EXPECT_EQ(Hsv2Rgb360({hue, 1 << 19, 200 | (3 << 8)}), pixel(0, 0, 0, 3));
    // Saturation beyond 1.0 is taken as 1.0.
    EXPECT_EQ(Hsv2Rgb360({0, 1 << 22, 255}), Hsv2Rgb360({0, 1 << 20, 255}));
    // CalB0..CalB5 are the six sectors of Hsv2Rgb360 with alpha 0, also through pCalB.
    for (int sector = 0; sector < 6; ++sector) {
        const int hue = sector * 60 + 17;
        const unsigned want = Hsv2Rgb360({hue, 700000, 200 | (0xFF << 8)}) & 0xFFFFFFu;
        EXPECT_EQ(pCalB[sector](200, 700000, g_hue_remainder_power2_10[hue]), want) << sector;
    }
    EXPECT_EQ(CalB0(200, 700000, 5000), CalB0(200, 700000, 1024));  // fraction limited
}

TEST(Hsv, ExportsFollowTheFormulasForEveryColour) {
    for (unsigned c = 0; c < (1u << 24); ++c) {
        const unsigned in = c | ((c * 37u + (c >> 11)) & 255u) << 24;
        const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
        ASSERT_EQ(HueFromRGB(r, g, b), hsvref::hue(r, g, b)) << std::hex << c;
        const tag_HSV360 want = hsvref::rgbToHsv(in);
        const tag_HSV360 got = Rgb2Hsv360(in);
        ASSERT_EQ(got.hue, want.hue) << std::hex << c;
        ASSERT_EQ(got.saturation, want.saturation) << std::hex << c;
        ASSERT_EQ(got.value, want.value) << std::hex << c;
        ASSERT_EQ(Hsv2Rgb360(got), hsvref::hsvToRgb(want)) << std::hex << c;
    }
}

TEST(Hsv, HsvToRgbFollowsTheFormulasOverItsArguments) {
    // Hues past both ends, saturations below 0, inside and past 2^20, any value and alpha.
    const int sats[] = {-5,    0,      1,       7,       1000,          65535,
                        65536, 500000, 1048575, 1 << 20, (1 << 20) + 1, 1 << 22};
    for (int hue = -3; hue <= 363; ++hue)
        for (int s : sats)
            for (int v = 0; v < 256; v += 3) {
                const tag_HSV360 in{hue, s, v | ((v * 7 + 1) & 255) << 8};
                ASSERT_EQ(Hsv2Rgb360(in), hsvref::hsvToRgb(in)) << hue << " " << s << " " << v;
            }
    for (int sector = 0; sector < 6; ++sector)
        for (int f : {-1, 0, 1, 511, 1023, 1024, 1025})
            for (int s : sats) {
                const unsigned want = hsvref::sector(sector, 200, s, f);
                ASSERT_EQ(pCalB[sector](200, s, f), want) << sector << " " << f << " " << s;
            }
}

TEST(HsvTables, FollowTheirRules) {
    for (int i = 0; i < 256; ++i) {
        // The three luma weights add up to 1024, so white sums to 255 * 1024 and a shift by 10
        // returns 255.
        EXPECT_EQ(g_R_306[i], 306 * i);
        EXPECT_EQ(g_G_601[i], 601 * i);
        EXPECT_EQ(g_B_117[i], 117 * i);
        // Entry 0 is defined as 0 to avoid dividing by zero.
        EXPECT_EQ(g_recip_power2_20[i], i == 0 ? 0 : (1 << 20) / i);
    }
    for (int i = 0; i < 360; ++i) {
        EXPECT_EQ(g_hue_quotient_60[i], i / 60);
        // Position within a 60-degree sector in 1/1024 steps; the largest entry is 59 * 1024 / 60
        // = 1006, so it stays below 1024.
        EXPECT_EQ(g_hue_remainder_power2_10[i], ((i % 60) * 1024) / 60);
    }
    EXPECT_EQ(g_recip_60_power2_16[255], 15420);
}

}  // namespace
