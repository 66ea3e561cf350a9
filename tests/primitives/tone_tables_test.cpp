// The tone tables: every sample point the curves must pass through, the formula of the
// levels curves, and the shapes the effects rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "primitives/tone_tables.h"

namespace {

// One table with its expected readings. The table is only pointed to, and the name serves the
// failure message. The last reading is taken at 255 rather than 256, because 255 is the final
// index of a 256-entry table.
struct Sampled {
    const char* name;
    const int* table;
    int at[9];  // values at 0, 32, 64, ..., 224, 255
};

const Sampled kSampled[] = {
    {"g_TuneMap_PurpleLomoBlue",
     g_TuneMap_PurpleLomoBlue,
     {104, 125, 149, 171, 192, 210, 219, 227, 232}},
    {"g_TuneMap_PurpleLomoGreen",
     g_TuneMap_PurpleLomoGreen,
     {20, 26, 55, 124, 175, 203, 220, 231, 235}},
    {"g_TuneMap_PurpleLomoRed",
     g_TuneMap_PurpleLomoRed,
     {35, 49, 90, 139, 178, 201, 216, 227, 235}},
    {"g_FuncMap_FreshExposure",
     g_FuncMap_FreshExposure,
     {0, 90, 145, 180, 207, 226, 238, 247, 255}},
    {"g_TuneMap_FreshnessRed", g_TuneMap_FreshnessRed, {2, 23, 54, 90, 129, 168, 204, 234, 255}},
    {"g_TuneMap_FreshnessGreen",
     g_TuneMap_FreshnessGreen,
     {51, 68, 93, 122, 153, 185, 214, 238, 255}},
    {"g_TuneMap_FreshnessBlue",
     g_TuneMap_FreshnessBlue,
     {153, 162, 174, 188, 204, 220, 235, 247, 255}},
    {"g_TuneMap_BlueTearR", g_TuneMap_BlueTearR, {0, 26, 68, 113, 155, 190, 217, 240, 253}},
    {"g_TuneMap_BlueTearG", g_TuneMap_BlueTearG, {5, 43, 88, 131, 171, 200, 224, 242, 253}},
    {"g_TuneMap_BlueTearB", g_TuneMap_BlueTearB, {34, 86, 128, 166, 195, 217, 234, 246, 252}},
    {"g_TuneMap_PurpleLoveR", g_TuneMap_PurpleLoveR, {0, 0, 39, 89, 140, 185, 222, 245, 255}},
    {"g_TuneMap_PurpleLoveG", g_TuneMap_PurpleLoveG, {0, 0, 0, 72, 134, 184, 220, 243, 255}},
    {"g_TuneMap_PurpleLoveB", g_TuneMap_PurpleLoveB, {0, 20, 81, 133, 176, 208, 232, 248, 255}},
    {"g_FuncMap_ExposureforComic",
     g_FuncMap_ExposureforComic,
     {0, 131, 162, 180, 188, 204, 212, 219, 225}},
    {"g_FuncMap_DarkforComic", g_FuncMap_DarkforComic, {0, 0, 21, 61, 118, 190, 255, 255, 255}},
    {"g_TuneMap_VioletR", g_TuneMap_VioletR, {0, 14, 41, 94, 161, 210, 237, 249, 255}},
    {"g_TuneMap_VioletG", g_TuneMap_VioletG, {0, 0, 18, 72, 151, 202, 227, 243, 255}},
    {"g_TuneMap_VioletB", g_TuneMap_VioletB, {0, 11, 53, 139, 206, 236, 249, 254, 255}},
    {"g_FuncMap_NightView", g_FuncMap_NightView, {0, 0, 19, 49, 84, 123, 165, 210, 255}},
    {"g_FuncMap_Nature", g_FuncMap_Nature, {0, 22, 44, 70, 98, 132, 171, 213, 255}},
    {"g_FuncMap_Fuzzy", g_FuncMap_Fuzzy, {0, 50, 97, 140, 175, 202, 223, 240, 255}},
    {"g_TuneMap_YaXiBlue", g_TuneMap_YaXiBlue, {25, 43, 67, 92, 118, 145, 172, 200, 226}},
    {"g_TuneMap_YaXiGreen_Red", g_TuneMap_YaXiGreen_Red, {0, 0, 13, 48, 104, 171, 224, 249, 254}},
    {"g_TuneMap_LianTai", g_TuneMap_LianTai, {0, 6, 39, 100, 191, 239, 247, 252, 254}},
    {"g_TuneMap_HongTianBlue", g_TuneMap_HongTianBlue, {12, 51, 83, 103, 146, 180, 203, 222, 245}},
    {"g_TuneMap_HongTianGreen", g_TuneMap_HongTianGreen, {0, 22, 63, 103, 158, 191, 210, 227, 248}},
    {"g_TuneMap_HongTianRed", g_TuneMap_HongTianRed, {18, 68, 103, 142, 188, 215, 228, 242, 254}},
    {"g_TuneMap_JianChongBlue", g_TuneMap_JianChongBlue, {62, 62, 62, 94, 134, 173, 192, 206, 217}},
    {"g_TuneMap_JianChongGreen",
     g_TuneMap_JianChongGreen,
     {1, 28, 69, 122, 172, 207, 227, 242, 254}},
    {"g_TuneMap_JianChongRed",
     g_TuneMap_JianChongRed,
     {104, 124, 151, 186, 208, 223, 236, 246, 254}},
    {"g_TuneMap_YangFangBlue", g_TuneMap_YangFangBlue, {25, 44, 72, 114, 155, 190, 214, 231, 244}},
    {"g_TuneMap_YangFangGreen",
     g_TuneMap_YangFangGreen,
     {12, 31, 62, 111, 163, 200, 222, 238, 247}},
    {"g_TuneMap_YangFangRed", g_TuneMap_YangFangRed, {6, 23, 52, 100, 158, 199, 223, 239, 250}},
    {"g_TuneMap_CongDeBlue", g_TuneMap_CongDeBlue, {0, 4, 28, 71, 129, 188, 208, 220, 234}},
    {"g_TuneMap_CongDeGreen", g_TuneMap_CongDeGreen, {1, 8, 44, 109, 171, 210, 226, 241, 254}},
    {"g_TuneMap_CongDeRed", g_TuneMap_CongDeRed, {35, 44, 97, 150, 193, 217, 230, 244, 254}},
    {"g_TuneMap_DanGuiBlue", g_TuneMap_DanGuiBlue, {0, 39, 85, 122, 162, 205, 215, 229, 244}},
    {"g_TuneMap_DanGuiGreen", g_TuneMap_DanGuiGreen, {22, 61, 107, 145, 185, 215, 225, 239, 254}},
    {"g_TuneMap_DanGuiRed", g_TuneMap_DanGuiRed, {38, 70, 107, 138, 171, 210, 218, 230, 241}},
    {"g_TuneMap_JingPingBlue",
     g_TuneMap_JingPingBlue,
     {97, 109, 126, 141, 154, 163, 169, 173, 173}},
    {"g_TuneMap_JingPingGreen",
     g_TuneMap_JingPingGreen,
     {37, 59, 97, 137, 170, 194, 209, 217, 222}},
    {"g_TuneMap_JingPingRed", g_TuneMap_JingPingRed, {57, 57, 69, 134, 188, 222, 242, 251, 254}},
    {"g_TuneMap_CuShanBlue", g_TuneMap_CuShanBlue, {0, 4, 15, 40, 77, 108, 143, 189, 252}},
    {"g_TuneMap_CuShanGreen", g_TuneMap_CuShanGreen, {0, 3, 12, 31, 59, 100, 152, 205, 253}},
    {"g_TuneMap_CuShanRed", g_TuneMap_CuShanRed, {0, 7, 20, 35, 53, 95, 151, 207, 253}},
    {"g_TuneMap_HuTangBlue", g_TuneMap_HuTangBlue, {65, 65, 66, 102, 141, 180, 212, 212, 213}},
    {"g_TuneMap_HuTangGreen", g_TuneMap_HuTangGreen, {58, 58, 59, 94, 127, 161, 194, 225, 240}},
    {"g_TuneMap_HuTangRed", g_TuneMap_HuTangRed, {82, 83, 95, 131, 164, 199, 225, 225, 225}},
    {"g_TuneMap_ZhouTianBlue", g_TuneMap_ZhouTianBlue, {69, 69, 69, 76, 92, 105, 114, 121, 122}},
    {"g_TuneMap_ZhouTianGreen",
     g_TuneMap_ZhouTianGreen,
     {36, 36, 67, 102, 137, 163, 180, 190, 192}},
    {"g_TuneMap_ZhouTianRed", g_TuneMap_ZhouTianRed, {43, 81, 132, 178, 210, 231, 243, 250, 254}},
    {"g_TuneMap_BeachCurveR", g_TuneMap_BeachCurveR, {0, 11, 30, 81, 155, 208, 236, 254, 255}},
    {"g_TuneMap_BeachCurveG", g_TuneMap_BeachCurveG, {0, 28, 63, 102, 144, 183, 214, 237, 255}},
    {"g_TuneMap_BeachCurveB", g_TuneMap_BeachCurveB, {53, 66, 82, 102, 126, 149, 169, 185, 199}},
    {"g_TuneMap_GloamingR", g_TuneMap_GloamingR, {0, 48, 92, 133, 166, 191, 215, 236, 255}},
    {"g_TuneMap_GloamingG", g_TuneMap_GloamingG, {0, 37, 74, 109, 142, 172, 201, 229, 255}},
    {"g_TuneMap_GloamingB", g_TuneMap_GloamingB, {54, 78, 102, 124, 145, 165, 184, 204, 221}},
    {"g_TuneMap_YellowPosterR",
     g_TuneMap_YellowPosterR,
     {0, 20, 246, 254, 255, 252, 251, 251, 251}},
    {"g_TuneMap_YellowPosterG",
     g_TuneMap_YellowPosterG,
     {0, 12, 124, 146, 205, 237, 244, 244, 244}},
    {"g_TuneMap_YellowPosterB", g_TuneMap_YellowPosterB, {0, 0, 1, 11, 72, 112, 215, 215, 215}},
};

TEST(ToneTables, PassThroughEverySample) {
    // Must stay in step with the order of Sampled::at. The spacing is 32 except for the last step,
    // which is 31.
    const int x[9] = {0, 32, 64, 96, 128, 160, 192, 224, 255};
    for (const Sampled& s : kSampled) {
        for (int k = 0; k < 9; ++k) EXPECT_EQ(s.table[x[k]], s.at[k]) << s.name << " at " << x[k];
    }
}

// Walks the registry of tables instead of a list kept here, so a newly registered table is
// range-checked without a change to the loop. The two counts at the end then have to be updated,
// which also reveals a table that was dropped or registered twice.
TEST(ToneTables, EveryTableMapsIntoBytes) {
    int tune = 0, func = 0;
    for (int t = 0; t < morvane::kToneTableCount; ++t) {
        const morvane::ToneTableEntry& e = morvane::kToneTables[t];
        const std::string name(e.name);
        // The reciprocal table does not hold byte values: its entry 1 is 3932160 and its smallest
        // non-zero entry is 15420. It has its own test below.
        if (name == "g_recip_60_power2_16") continue;
        // rfind with position 0 can match only at the start of the name, so it acts as a prefix
        // test, and the resulting bool adds 0 or 1.
        tune += name.rfind("g_TuneMap_", 0) == 0;
        func += name.rfind("g_FuncMap_", 0) == 0;
        // The noise table is the exception in two ways: it has 600 entries instead of 256, and its
        // values may not fall below 30. It still counts among the g_FuncMap_ tables.
        EXPECT_EQ(e.size, name == "g_FuncMap_MakeNoise" ? 600 : 256) << name;
        const int low = name == "g_FuncMap_MakeNoise" ? 30 : 0;
        for (int i = 0; i < e.size; ++i) {
            EXPECT_GE(e.values[i], low) << name << "[" << i << "]";
            EXPECT_LE(e.values[i], 255) << name << "[" << i << "]";
        }
    }
    EXPECT_EQ(tune, 92);
    EXPECT_EQ(func, 16);
}

// Levels curves follow round-half-up of outLow + (outHigh - outLow) * t^(1/gamma).
TEST(ToneTables, LevelsCurvesFollowTheirFormula) {
    const struct {
        const int* table;
        int inLow, inHigh;
        double gamma;
        int outLow, outHigh;
    } cases[] = {
        {g_FuncMap_Levels_0_255_1_50_240, 0, 255, 1.0, 50, 240},
        {g_FuncMap_Levels_0_255_1_120_250, 0, 255, 1.0, 120, 250},
        {g_FuncMap_Levels_1_206_1p05_27_207, 1, 206, 1.05, 27, 207},
        {g_FuncMap_Levels_0_255_1_12_185, 0, 255, 1.0, 12, 185},
        {g_FuncMap_Levels_0_235_1_10_196, 0, 235, 1.0, 10, 196},
        {g_FuncMap_Levels_0_242_1p09_1_216, 0, 242, 1.09, 1, 216},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 256; ++i) {
            const int v = i < c.inLow ? c.inLow : (i > c.inHigh ? c.inHigh : i);
            const double t = double(v - c.inLow) / (c.inHigh - c.inLow);
            const double y = c.outLow + (c.outHigh - c.outLow) * std::pow(t, 1.0 / c.gamma);
            EXPECT_EQ(c.table[i], int(std::floor(y + 0.5)))
                << c.inLow << "_" << c.inHigh << " " << i;
        }
    }
    EXPECT_EQ(g_FuncMap_Levels_0_255_1_50_240[0], 50);
    EXPECT_EQ(g_FuncMap_Levels_0_255_1_50_240[128], 145);
    EXPECT_EQ(g_FuncMap_Levels_0_255_1_50_240[255], 240);
    EXPECT_EQ(g_FuncMap_Levels_1_206_1p05_27_207[1], 27);
    for (int i = 206; i < 256; ++i) EXPECT_EQ(g_FuncMap_Levels_1_206_1p05_27_207[i], 207);
}

TEST(ToneTables, FlatRunsAndPeaks) {
    for (int i = 0; i <= 65; ++i) EXPECT_EQ(g_TuneMap_JianChongBlue[i], 62) << i;
    EXPECT_GT(g_TuneMap_JianChongBlue[66], 62);
    for (int i = 192; i < 256; ++i) EXPECT_EQ(g_TuneMap_HuTangRed[i], 225) << i;
    for (int i = 184; i < 256; ++i) EXPECT_EQ(g_FuncMap_DarkforComic[i], 255) << i;
    EXPECT_LT(g_FuncMap_DarkforComic[183], 255);
    for (int i = 0; i < 80; ++i) EXPECT_LT(g_TuneMap_YellowPosterR[i], 255) << i;
    EXPECT_EQ(g_TuneMap_YellowPosterR[80], 255);
    EXPECT_EQ(g_TuneMap_YellowPosterR[255], 251);
    // A sampled curve that rises between two samples rises monotonically in between.
    for (int i = 1; i < 256; ++i)
        EXPECT_GE(g_TuneMap_PurpleLomoBlue[i], g_TuneMap_PurpleLomoBlue[i - 1]);
}

TEST(ToneTables, UnsampledCurves) {
    // Compares all the bytes of both tables; EXPECT_EQ on the two array names would compare their
    // addresses. The sizeof covers the whole table only while the header declares it as an array
    // with its size, not as a pointer.
    EXPECT_EQ(std::memcmp(g_FuncMap_WhiteAdjust, g_FuncMap_Fuzzy, sizeof g_FuncMap_Fuzzy), 0);
    EXPECT_EQ(g_FuncMap_Exposure[0], 60);
    EXPECT_EQ(g_FuncMap_Exposure[255], 255);
    // The line curve starts with values that go up and down, so its first eight entries are
    // checked one by one rather than by a rule.
    const int lineStart[8] = {243, 227, 225, 241, 227, 194, 189, 223};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g_FuncMap_MakeLine[i], lineStart[i]);
    EXPECT_EQ(g_FuncMap_MakeLine[255], 0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(g_FuncMap_MakeNoise[i], 255);
    // Presets with no samples are smooth rising curves.
    for (const int* t : {g_TuneMap_CrossBlue, g_TuneMap_OldSienaGreen, g_TuneMap_VintageBlue}) {
        // Equal neighbours are allowed, so flat stretches pass and only a drop fails.
        for (int i = 1; i < 256; ++i) EXPECT_GE(t[i], t[i - 1]);
    }
}

// Entry 0 has no reciprocal and holds 0, so the loop starts at 1 and never divides by zero. The
// others are truncated, not rounded: 3932160 / 255 is 15420.2 and is stored as 15420. The product
// 60 * 65536 fits easily in a 32-bit int.
TEST(ToneTables, ReciprocalOfSixtyTimes65536) {
    EXPECT_EQ(g_recip_60_power2_16[0], 0);
    for (int i = 1; i < 256; ++i) EXPECT_EQ(g_recip_60_power2_16[i], (60 * 65536) / i) << i;
}

}  // namespace
