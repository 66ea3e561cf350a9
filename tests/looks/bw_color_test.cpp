#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/engine_frame.h"
#include "framework/random.h"
#include "plugin/reset.h"
#include "looks/bw_color.h"
#include "looks/hsv_float_rows.h"
#include "morvane/looks.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

int y10(int r, int g, int b) { return (306 * r + 601 * g + 117 * b + 512) >> 10; }

TEST(BwLooks, OldYellowTintsBlackAndKeepsWhite) {
    Frame f(3, 2);
    f.set(0, 0, {0, 0, 0, 17});
    f.set(1, 0, {255, 255, 255, 200});
    f.set(2, 0, {0, 0, 0, 0});
    f.set(0, 1, {255, 255, 255, 1});
    f.set(1, 1, {0, 0, 0, 255});
    f.set(2, 1, {255, 255, 255, 9});
    ASSERT_EQ(BwOldYellow(f.image()), 0);
    EXPECT_EQ(f.at(0, 0), (Px{0, 35, 41, 17}));
    EXPECT_EQ(f.at(1, 0), (Px{255, 255, 255, 200}));
    EXPECT_EQ(f.at(1, 1), (Px{0, 35, 41, 255}));
    EXPECT_TRUE(f.outsideIntact());
}

// The tinted looks on a patterned frame wider than the lanes: grey, the contrast curve,
// then each channel lifted and clamped.
TEST(BwLooks, TintedLooksLiftEveryPixel) {
    using Look = int (*)(AME_IMAGE*);
    const struct {
        Look look;
        int db, dg, dr;
    } tints[] = {{BwOldYellow, 0, 35, 41}, {BwOldCyan, 8, 10, 0}};
    for (const auto& t : tints) {
        Frame f(23, 5, 16), ref(23, 5, 16);
        f.fillPattern(21);
        ref.fillPattern(21);
        ASSERT_EQ(ImageAllTogray(ref.image()), 0);
        ASSERT_EQ(EnImageContrastSin(ref.image(), 5), 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 23; ++x) {
                const Px p = ref.at(x, y);
                auto up = [](int v, int d) { return uint8_t(v + d > 255 ? 255 : v + d); };
                ref.set(x, y, {up(p.b, t.db), up(p.g, t.dg), up(p.r, t.dr), p.a});
            }
        ASSERT_EQ(t.look(f.image()), 0);
        EXPECT_EQ(f.bytes(), ref.bytes()) << t.dr;
    }
}

// The noise look draws one number per pixel in raster order, mixes it with the blue byte
// and smears the result with a radius-1 mean blur.
TEST(BwLooks, OldNoiseFollowsTheGeneratorAndBlueByte) {
    struct Case {
        Px in;
        int lo, hi;
    } cases[] = {{{0, 0, 0, 7}, 0, 70}, {{255, 0, 0, 7}, 184, 255}, {{0, 255, 255, 7}, 0, 70}};
    for (const Case& c : cases) {
        Frame f(17, 9), ref(17, 9);
        f.fill(c.in);
        ref.fill(c.in);
        morvane::seedRandom(1234);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 17; ++x) {
                const int v = ((morvane::nextRandom() & 255) * 71 + c.in.b * 185) >> 8;
                ASSERT_GE(v, c.lo);
                ASSERT_LE(v, c.hi);
                ref.set(x, y, {uint8_t(v), uint8_t(v), uint8_t(v), c.in.a});
            }
        ASSERT_EQ(ImageMeanBlurAdd(ref.image(), 1), 0);
        morvane::seedRandom(1234);
        ASSERT_EQ(BwOldNoise(f.image()), 0);
        EXPECT_EQ(f.bytes(), ref.bytes());
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 17; ++x) {
                const Px p = f.at(x, y);
                EXPECT_TRUE(p.b == p.g && p.g == p.r && p.b >= c.lo && p.b <= c.hi && p.a == 7);
            }
    }
}

// The same on patterned frames of many shapes (band edges, frames one pixel wide or high,
// wide strides): the look equals the draws mixed in by hand and ImageMeanBlurAdd, and the
// shared sequence goes on where those draws left it.
TEST(BwLooks, OldNoiseEqualsDrawsThenMeanBlurAtEveryShape) {
    const int shapes[][2] = {{1, 1},   {2, 1},   {1, 2},  {2, 2}, {3, 1}, {1, 3},
                             {3, 3},   {7, 9},   {8, 8},  {9, 8}, {8, 9}, {16, 17},
                             {17, 16}, {33, 25}, {64, 3}, {5, 40}};
    for (const auto& s : shapes) {
        const int w = s[0], h = s[1];
        Frame f(w, h, 20), ref(w, h, 20);
        f.fillPattern(w * 31 + h);
        ref.fillPattern(w * 31 + h);
        morvane::seedRandom(99);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Px p = ref.at(x, y);
                const uint8_t v = uint8_t(((morvane::nextRandom() & 255) * 71 + p.b * 185) >> 8);
                ref.set(x, y, {v, v, v, p.a});
            }
        ASSERT_EQ(ImageMeanBlurAdd(ref.image(), 1), 0);
        const int after = morvane::nextRandom();
        morvane::seedRandom(99);
        ASSERT_EQ(BwOldNoise(f.image()), 0);
        EXPECT_EQ(f.bytes(), ref.bytes()) << w << "x" << h;
        EXPECT_EQ(morvane::nextRandom(), after) << w << "x" << h;
        EXPECT_TRUE(f.outsideIntact()) << w << "x" << h;
    }
}

TEST(ColorLooks, SaturationPresets) {
    const int r = 200, g = 50, b = 10, y = y10(r, g, b);
    Frame f(1, 1);
    f.set(0, 0, {uint8_t(b), uint8_t(g), uint8_t(r), 99});
    ASSERT_EQ(CeSimpleElegant(f.image()), 0);
    EXPECT_EQ(f.at(0, 0), (Px{uint8_t((b * 134 + y * 122) >> 8), uint8_t((g * 134 + y * 122) >> 8),
                              uint8_t((r * 134 + y * 122) >> 8), 99}));
    f.set(0, 0, {uint8_t(b), uint8_t(g), uint8_t(r), 99});
    ASSERT_EQ(CeRichColor(f.image()), 0);
    EXPECT_EQ(f.at(0, 0), (Px{0, uint8_t((g * 460 - y * 204) >> 8), 255, 99}));
}

TEST(ColorLooks, RainbowKeepsGreyAndGivesEachRowItsHue) {
    Frame f(2, 6);
    for (int y = 0; y < 6; ++y) {
        f.set(0, y, {90, 90, 90, uint8_t(y)});
        f.set(1, y, {0, 0, 255, 44});
    }
    ASSERT_EQ(CeRainbowColor(f.image()), 0);
    // Hue of row y is y * 360 / 6.
    const Px red[6] = {{0, 0, 255, 44},   {0, 255, 255, 44}, {0, 255, 0, 44},
                       {255, 255, 0, 44}, {255, 0, 0, 44},   {255, 0, 255, 44}};
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(f.at(0, y), (Px{90, 90, 90, uint8_t(y)})) << y;
        EXPECT_EQ(f.at(1, y), red[y]) << y;
    }
}

TEST(ColorLooks, Rainbow2ColoursGreyByRow) {
    Frame f(3, 6);
    f.fill({128, 128, 128, 5});
    ASSERT_EQ(CeRainbowColor2(f.image()), 0);
    // Hues 90, 80, 70, 60, 50, 40 from the top, full saturation, value 128.
    const Px rows[6] = {{0, 128, 64, 5},  {0, 128, 85, 5},  {0, 128, 106, 5},
                        {0, 128, 128, 5}, {0, 106, 128, 5}, {0, 85, 128, 5}};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(f.at(x, y), rows[y]) << x << "," << y;
}

// The rainbow looks' row kernel against the per-pixel conversions: every hue the looks
// use (and the sector ends), rows of every odd and even length up to two vectors with a
// canary after them, and once every (largest, smallest) channel pair.
TEST(ColorLooks, FixedHueRowsEqualThePerPixelConversions) {
    using morvane::looks::RowSaturation;
    std::vector<uint8_t> pairs;
    for (int mx = 0; mx < 256; ++mx)
        for (int mn = 0; mn <= mx; ++mn) {
            const uint8_t mid = uint8_t((mx + mn) / 2);
            const uint8_t px[4] = {uint8_t(mn), mid, uint8_t(mx), uint8_t(mx ^ mn)};
            pairs.insert(pairs.end(), px, px + 4);
            if (mx % 3 == 0) {  // the largest in another channel too
                const uint8_t other[4] = {uint8_t(mx), uint8_t(mn), mid, uint8_t(mn)};
                pairs.insert(pairs.end(), other, other + 4);
            }
        }
    const int n = static_cast<int>(pairs.size() / 4);
    for (const RowSaturation sat : {RowSaturation::OwnSaturation, RowSaturation::FullSaturation}) {
        for (int hue = -60; hue < 420; ++hue) {
            const bool edge = hue % 60 == 0 || hue % 60 == 59 || hue % 60 == 1;
            if (edge || hue % 17 == 0) {
                std::vector<uint8_t> fast = pairs, plain = pairs;
                morvane::looks::fixedHueRow(fast.data(), n, hue, sat);
                morvane::looks::fixedHueRowPlain(plain.data(), n, hue, sat);
                ASSERT_EQ(fast, plain) << "hue " << hue;
            }
            if (hue < 0 || hue >= 360) continue;
            for (int len = 0; len <= 9; ++len) {
                std::vector<uint8_t> fast(4 * len + 8, 0xA5), plain;
                for (int i = 0; i < 4 * len; ++i)
                    fast[i] = pairs[(i * 37 + hue * 101) % pairs.size()];
                plain = fast;
                morvane::looks::fixedHueRow(fast.data(), len, hue, sat);
                morvane::looks::fixedHueRowPlain(plain.data(), len, hue, sat);
                ASSERT_EQ(fast, plain) << "hue " << hue << " length " << len;
                for (int i = 4 * len; i < 4 * len + 8; ++i) ASSERT_EQ(fast[i], 0xA5);
            }
        }
    }
}

TEST(ColorLooks, AiBaoCurveAndPixels) {
    int32_t t[101];
    morvane::looks::aiBaoLightnessCurve(t);
    const int samples[][2] = {{0, 0},   {9, 0},   {10, 1},  {11, 2},  {12, 4},   {13, 5},
                              {14, 7},  {15, 8},  {16, 10}, {50, 55}, {85, 91},  {90, 95},
                              {95, 98}, {97, 99}, {98, 99}, {99, 99}, {100, 100}};
    for (const auto& s : samples) EXPECT_EQ(t[s[0]], s[1]) << s[0];

    Frame f(3, 1);
    f.set(0, 0, {0, 0, 0, 77});
    f.set(1, 0, {0, 200, 0, 3});
    f.set(2, 0, {40, 90, 230, 250});
    ASSERT_EQ(CeAiBaoColor(f.image()), 0);
    EXPECT_EQ(f.at(0, 0), (Px{3, 3, 4, 77}));
    // A bright green has a strongly negative a, standing in for b too: the rebuilt colour
    // goes through the Lab cube beyond 32 bits and must stay a plain clamped colour.
    const Px in[3] = {{0, 0, 0, 77}, {0, 200, 0, 3}, {40, 90, 230, 250}};
    for (int x = 0; x < 3; ++x) {
        const tag_LAB_INT lab = Rgb2Lab_INT(in[x].r, in[x].g, in[x].b);
        const unsigned v = Lab2Rgb_INT(t[lab.L], lab.a, lab.a, in[x].a);
        EXPECT_EQ(f.at(x, 0), (Px{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), in[x].a})) << x;
    }
    const Px green = f.at(1, 0);
    EXPECT_GT(green.g, green.r);
    EXPECT_GT(green.b, green.r);
}

// The look reads its colours from a table over the XYZ indices: every pixel must still be
// the Lab round trip of its own colour. Every red and green level, blue varied across them,
// a wide stride and the canary.
TEST(ColorLooks, AiBaoEqualsTheLabRoundTripOfEveryPixel) {
    int32_t t[101];
    morvane::looks::aiBaoLightnessCurve(t);
    for (const int blueStep : {0, 1, 7, 255}) {
        Frame f(256, 256, 36);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                f.set(x, y,
                      {uint8_t((x * blueStep + y * 3) & 255), uint8_t(y), uint8_t(x),
                       uint8_t(x ^ y)});
        const Frame in = f;
        ASSERT_EQ(CeAiBaoColor(f.image()), 0);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const Px p = in.at(x, y);
                const tag_LAB_INT lab = Rgb2Lab_INT(p.r, p.g, p.b);
                const int L = lab.L < 0 ? 0 : (lab.L > 100 ? 100 : lab.L);
                const unsigned v = Lab2Rgb_INT(t[L], lab.a, lab.a, p.a);
                ASSERT_EQ(f.at(x, y), (Px{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), p.a}))
                    << x << "," << y << " blue step " << blueStep;
            }
        EXPECT_TRUE(f.outsideIntact());
    }
}

TEST(ColorLooks, ColdBeautyAveragesAiBaoWithTheInput) {
    Frame f(17, 9), look(17, 9);
    f.fillPattern(4);
    look.fillPattern(4);
    const Frame in = f;
    ASSERT_EQ(CeAiBaoColor(look.image()), 0);
    ASSERT_EQ(CeColdBeauty(f.image()), 0);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x) {
            const Px a = look.at(x, y), b = in.at(x, y);
            EXPECT_EQ(f.at(x, y), (Px{uint8_t((a.b + b.b) >> 1), uint8_t((a.g + b.g) >> 1),
                                      uint8_t((a.r + b.r) >> 1), b.a}));
        }
    EXPECT_TRUE(f.outsideIntact());
}

TEST(ColorLooks, ToneCurves) {
    uint8_t hazy[256], bright[256];
    morvane::looks::hazyMoonCurve(hazy);
    morvane::looks::transparentBrightCurve(bright);
    EXPECT_EQ(hazy[0], 0);
    EXPECT_EQ(hazy[127], 126);
    EXPECT_EQ(hazy[128], 129);
    EXPECT_EQ(hazy[255], 255);
    EXPECT_EQ(bright[32], 0);
    EXPECT_EQ(bright[255], 230);
    for (int i = 1; i < 256; ++i) {
        EXPECT_GE(hazy[i], hazy[i - 1]);
        EXPECT_GE(bright[i], bright[i - 1]);
    }
    Frame f(2, 1);
    f.set(0, 0, {255, 255, 255, 1});
    f.set(1, 0, {32, 10, 0, 2});
    ASSERT_EQ(CeTransparentBright(f.image()), 0);
    EXPECT_EQ(f.at(0, 0), (Px{230, 230, 230, 1}));
    EXPECT_EQ(f.at(1, 0), (Px{0, 0, 0, 2}));
}

TEST(ColorLooks, EnhancementCurves) {
    int32_t t[256];
    morvane::looks::enhanceAutoCurve(0.618f, t);
    EXPECT_EQ(t[22], 0);
    EXPECT_EQ(t[255], 255);
    // No level reached (an empty frame): black stays black, everything else white.
    morvane::looks::enhanceLevelCurve(-1, 1.1f, t);
    EXPECT_EQ(t[0], 0);
    for (int i = 1; i < 256; ++i) EXPECT_EQ(t[i], 255);
    morvane::looks::enhanceLevelCurve(200, 1.0f, t);
    EXPECT_EQ(t[100], 127);
    EXPECT_EQ(t[200], 255);
    EXPECT_EQ(t[201], 255);
}

TEST(ColorLooks, EnhanceWithLevelStretchesTheBrightestPercent) {
    // 100 pixels: values 0..99 in grey; 3 % from the top is level 97.
    Frame f(10, 10);
    for (int i = 0; i < 100; ++i) f.set(i % 10, i / 10, {uint8_t(i), uint8_t(i), uint8_t(i), 3});
    const Frame in = f;
    EXPECT_EQ(CeColorEnhanceWithLevel(f.image(), 2), 0);
    EXPECT_EQ(f.bytes(), in.bytes());
    ASSERT_EQ(CeColorEnhanceWithLevel(f.image(), 0), 0);
    int32_t t[256];
    morvane::looks::enhanceLevelCurve(97, 1.1f, t);
    for (int i = 0; i < 100; ++i) {
        const uint8_t v = uint8_t(t[i]);
        EXPECT_EQ(f.at(i % 10, i / 10), (Px{v, v, v, 3})) << i;
    }
}

TEST(ColorLooks, EnhanceAutoTakesTheLevelOnlyFromAValidInstance) {
    Frame base(17, 9);
    base.fillPattern(9);
    Frame nullLevel = base, viaNull = base, viaOther = base, level = base, viaInst = base;
    ASSERT_EQ(CeColorEnhanceAuto(nullLevel.image(), nullptr), 0);
    ASSERT_EQ(DoFilterEnhanceAuto(viaNull.image(), nullptr), 0);
    EXPECT_EQ(viaNull.bytes(), nullLevel.bytes());
    EXPECT_NE(nullLevel.bytes(), base.bytes());

    AME_INST inst{};
    inst.size = 176;
    inst.engineId = 71;
    inst.param1 = 30;
    ASSERT_EQ(DoFilterEnhanceAuto(viaOther.image(), &inst), 0);
    EXPECT_EQ(viaOther.bytes(), nullLevel.bytes());
    inst.engineId = 70;
    inst.size = 0;
    viaOther = base;
    ASSERT_EQ(DoFilterEnhanceAuto(viaOther.image(), &inst), 0);
    EXPECT_EQ(viaOther.bytes(), nullLevel.bytes());

    inst.size = 176;
    int thirty = 30;
    ASSERT_EQ(CeColorEnhanceAuto(level.image(), &thirty), 0);
    ASSERT_EQ(DoFilterEnhanceAuto(viaInst.image(), &inst), 0);
    EXPECT_EQ(viaInst.bytes(), level.bytes());
    EXPECT_NE(level.bytes(), nullLevel.bytes());
}

using Look = int (*)(AME_IMAGE*);
using Adapter = int (*)(AME_IMAGE*, AME_INST*);

int deblurNoRecord(AME_IMAGE* img) { return CeDeblurByExtrapolation_BGRA(img, nullptr); }
int enhanceLightly(AME_IMAGE* img) { return CeColorEnhanceWithLevel(img, 0); }
int enhanceHeavily(AME_IMAGE* img) { return CeColorEnhanceWithLevel(img, 1); }
int enhanceAutoNull(AME_IMAGE* img) { return CeColorEnhanceAuto(img, nullptr); }

TEST(LookAdapters, EachRunsItsLook) {
    struct Row {
        const char* name;
        Adapter adapter;
        Look look;
    } rows[] = {
        {"BwLikeNew", DoFilterBwLikeNew, BwLikeNew},
        {"BwGrayScale", DoFilterBwGrayScale, BwGrayScale},
        {"BwOldCyan", DoFilterBwOldCyan, BwOldCyan},
        {"BwVignette", DoFilterBwVignette, BwVignette},
        {"BwOldWhite", DoFilterBwOldWhite, BwOldWhite},
        {"BwOldYellow", DoFilterBwOldYellow, BwOldYellow},
        {"BwOldNoise", DoFilterBwOldNoise, BwOldNoise},
        {"BwOrdinary", DoFilterBwOrdinary, BwOrdinary},
        {"SimpleElegent", DoFilterSimpleElegent, CeSimpleElegant},
        {"RichColor", DoFilterRichColor, CeRichColor},
        {"BrightColor", DoFilterBrightColor, CeBrightColor},
        {"HazyMoonLight", DoFilterHazyMoonLight, CeHazyMoonLight},
        {"TransParent", DoFilterTransParent, CeTransparentBright},
        {"EnhanceAuto", DoFilterEnhanceAuto, enhanceAutoNull},
        {"AibaoColor", DoFilterAibaoColor, CeAiBaoColor},
        {"RainbowColor", DoFilterRainbowColor, CeRainbowColor},
        {"HdrCloud", DoFilterHdrCloud, CeHDRCloud},
        {"HdrCloud2", DoFilterHdrCloud2, CeHDRCloud2},
        {"HdrClahe", DoFilterHdrClahe, CeHDRClahe},
        {"HdrArtBorder", DoFilterHdrArtBorder, HdrArtBorder},
        {"HdrArtBorder2", DoFilterHdrArtBorder2, HdrArtBorder2},
        {"HdrArtBorder3", DoFilterHdrArtBorder3, HdrArtBorder3},
        {"HdrClaheWood", DoFilterHdrClaheWood, HdrCLAHEWood},
        {"HdrClaheColor", DoFilterHdrClaheColor, HdrCLAHEColor},
        {"HdrAverageLight", DoFilterHdrAverageLight, HdrAverageLight},
        {"HdrOverlap", DoFilterHdrOverlap, HdrOverlap},
        {"HdrEasy", DoFilterHdrEasy, HdrEasy},
        {"HdrAlogMap", DoFilterHdrAlogMap, CeHDRAlogMap},
        {"HdrAlogMap2", DoFilterHdrAlogMap2, CeHDRAlogMap2},
        {"HdrSoft", DoFilterHdrSoft, CeHDRSoft},
        {"WhiteBalance", DoFilterWhiteBalance, CeWhiteBalanceAuto2},
        {"Denoise", DoFilterDenoise, CeDeNoise},
        {"Defogging", DoFilterDefogging, CeDefogging},
        {"ColdBeauty", DoFilterColdBeauty, CeColdBeauty},
        {"Defogging2", DoFilterDefogging2, CeDefogging2},
        {"Defogging3", DoFilterDefogging3, CeDefogging3},
        {"RainbowColor2", DoFilterRainbowColor2, CeRainbowColor2},
        {"HalfToneBW", DoFilterHalfToneBW, BwHalfTone},
        {"HalfToneColor", DoFilterHalfToneColor, BwColorHalfTone},
        {"Deblurring", DoFilterDeblurring, deblurNoRecord},
        {"ImgEnhanceLightly", DoFilterImgEnhanceLightly, enhanceLightly},
        {"ImgEnhanceHeavily", DoFilterImgEnhanceHeavily, enhanceHeavily},
    };
    AME_INST inst{};
    inst.size = 176;
    inst.engineId = 70;
    inst.param1 = 0;
    for (const Row& r : rows) {
        Frame a(33, 21), b(33, 21);
        a.fillPattern(11);
        b.fillPattern(11);
        morvane::seedRandom(5);
        const int ra = r.adapter(a.image(), r.adapter == DoFilterEnhanceAuto ? nullptr : &inst);
        morvane::seedRandom(5);
        const int rb = r.look(b.image());
        EXPECT_EQ(ra, rb) << r.name;
        EXPECT_EQ(a.bytes(), b.bytes()) << r.name;
        EXPECT_TRUE(a.outsideIntact()) << r.name;
    }
}

TEST(LookAdapters, EngineIdsRunTheLooks) {
    morvane::resetProcessStateForTests();
    const struct {
        int id;
        Look look;
    } ids[] = {{71, CeSimpleElegant}, {72, BwOldYellow},  {73, BwOldNoise},
               {86, CeRainbowColor},  {87, CeAiBaoColor}, {88, CeRainbowColor2}};
    for (const auto& e : ids) {
        Frame viaEngine(37, 23), direct(37, 23);
        viaEngine.fillPattern(6);
        direct.fillPattern(6);
        Instance inst(e.id);
        ASSERT_EQ(inst.status(), 0) << e.id;
        morvane::seedRandom(77);
        EXPECT_EQ(ExcuteAmEffect(inst.get(), viaEngine.image(), nullptr), 0) << e.id;
        morvane::seedRandom(77);
        ASSERT_EQ(e.look(direct.image()), 0);
        EXPECT_EQ(viaEngine.bytes(), direct.bytes()) << e.id;
    }
}

TEST(ColorLooks, UnusableFramesAreRefused) {
    const Look loops[] = {BwOldNoise,   CeRainbowColor,      CeRainbowColor2, CeAiBaoColor,
                          CeColdBeauty, CeTransparentBright, enhanceAutoNull, enhanceLightly};
    for (Look l : loops) EXPECT_EQ(l(nullptr), -1);
    AME_IMAGE empty{};
    empty.size = 32;
    for (Look l : loops) EXPECT_EQ(l(&empty), -1);
}

}  // namespace
