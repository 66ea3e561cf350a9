// The looks' toolkit: its tables, colour conversions and image operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "support/engine_frame.h"
#include "looks/toolkit.h"
#include "framework/vector_path.h"

namespace {

using enginetest::Frame;
using enginetest::Px;

TEST(LookTables, RulesAndSamples) {
    const int32_t fx[3] = {144631, 178320, 212010};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_table_xyz_FX20[i], fx[i]);
    EXPECT_EQ(g_table_xyz_FX20[255], 1066487);
    EXPECT_EQ(g_table_xyz_FY20[0], 144631);
    EXPECT_EQ(g_table_xyz_FY20[1], 176651);
    EXPECT_EQ(g_table_xyz_FY20[255], 1048576);
    const int32_t l[5] = {0, 3, 7, 10, 13};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g_table_xyz_L[i], l[i]);
    EXPECT_EQ(g_table_xyz_L[255], 100);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(g_R_306_1[i] + g_G_601_1[i] + g_B_117_1[i], 1024 * i);
        EXPECT_EQ(g_recip_pixel_60_power16[i], i == 0 ? 0 : 60 * 65536 / i);
    }
    EXPECT_EQ(g_pixel_table_start[-256], 0);
    EXPECT_EQ(g_pixel_table_start[17], 17);
    EXPECT_EQ(g_pixel_table_start[300], 255);
    EXPECT_EQ(g_pixel_table_start[511], 255);
}

TEST(LookColour, HsvFloat) {
    const tag_HSV_FLOAT grey = Rgb2Hsv_FLOAT(90, 90, 90, 7);
    EXPECT_EQ(grey.hue, 0);
    EXPECT_EQ(grey.saturation, 0.0f);
    EXPECT_EQ(grey.value, 90 | (7 << 8));
    EXPECT_EQ(Hsv2Rgb_FLOAT(grey.hue, grey.value, 7, grey.saturation), 0x075A5A5Au);
    const struct {
        unsigned r, g, b;
        int hue;
    } primaries[] = {{255, 0, 0, 0}, {0, 255, 0, 120}, {0, 0, 255, 240}};
    for (const auto& p : primaries) {
        const tag_HSV_FLOAT h = Rgb2Hsv_FLOAT(p.r, p.g, p.b, 0);
        EXPECT_EQ(h.hue, p.hue);
        EXPECT_EQ(h.saturation, 1.0f);
    }
    const tag_HSV_FLOAT h = Rgb2Hsv_FLOAT(200, 150, 100, 255);
    EXPECT_EQ(h.hue, 29);
    EXPECT_EQ(h.saturation, 0.5f);
    EXPECT_EQ(h.value & 255, 200);
    // Rebuilt: R 200, G 148, B 100.
    EXPECT_EQ(Hsv2Rgb_FLOAT(h.hue, h.value, 255, h.saturation), 0xFFC89464u);
    // Saturations no caller passes still give bytes.
    Hsv2Rgb_FLOAT(100, 255, 0, std::numeric_limits<float>::infinity());
}

TEST(LookColour, LabInteger) {
    const tag_LAB_INT black = Rgb2Lab_INT(0, 0, 0);
    EXPECT_EQ(black.L, 0);
    EXPECT_EQ(black.a, 0);
    EXPECT_EQ(black.b, 0);
    const tag_LAB_INT white = Rgb2Lab_INT(255, 255, 255);
    EXPECT_EQ(white.L, 99);
    EXPECT_EQ(white.a, 0);
    EXPECT_EQ(white.b, -1);
    EXPECT_EQ(Lab2Rgb_INT(0, 0, 0, 9), 0x09040303u);  // R 4, G 3, B 3: not black
    const tag_LAB_INT red = Rgb2Lab_INT(255, 0, 0);
    EXPECT_EQ(red.L, 53);
    EXPECT_EQ(red.a, 80);
    EXPECT_EQ(red.b, 70);
    EXPECT_EQ(Lab2Rgb_INT(53, 80, 70, 0) & 0xFFFFFFu, 0xFA0000u);  // R 250
    // Bright strongly coloured values whose cube passes 2^31 (as a look forms them from a
    // lightness curve and one colour difference twice) stay exact in 64 bits.
    for (int L = 0; L <= 100; ++L)
        for (int a = -128; a <= 127; ++a) Lab2Rgb_INT(L, a, a, 255);
    EXPECT_EQ(Lab2Rgb_INT(90, -80, -80, 0) & 0xFF, 255u);  // blue stays saturated, not wrapped
}

TEST(LookColour, LabFloatRoundTrip) {
    // Values worked from the conversion constants in single precision. Red: X = 105.18 /
    // 242.36629, Y = 54.23 / 255, Z = 4.93 / 277.6323, so L = 53.24, a = 80.09 and b = 67.20
    // (each + 0.5, truncated); (3, 0, 5) takes the linear branch, and a negative value
    // truncates toward zero (blue's b: -107.86 + 0.5 gives -107).
    const struct {
        int r, g, b, L, a, bb;
    } toLab[] = {
        {255, 0, 0, 53, 80, 67},    {0, 255, 0, 88, -85, 83},   {0, 0, 255, 32, 79, -107},
        {200, 150, 100, 83, 5, 20}, {90, 30, 160, 52, 46, -47}, {3, 0, 5, 4, 19, -17},
        {128, 128, 128, 76, 0, 0},  {255, 0, 240, 60, 97, -57}, {30, 30, 240, 49, 44, -75}};
    for (const auto& c : toLab) {
        int L = -1, a = -1, b = -1;
        EXPECT_EQ(RGB2Lab_FLOAT(c.r, c.g, c.b, &L, &a, &b), c.bb);
        EXPECT_EQ(L, c.L) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(a, c.a) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(b, c.bb) << c.r << "," << c.g << "," << c.b;
    }
    // Back: (53, 80, 67) gives R 253.35, G 0.35, B 0.50 before truncation; (4, 8, -6) and
    // (7, 0, -20) take the L / 903.3 branch; out-of-range channels clamp.
    const struct {
        int L, a, b, r, g, bl;
    } toRgb[] = {{53, 80, 67, 253, 0, 0},   {50, 0, 0, 47, 47, 47},   {83, 5, 20, 203, 151, 102},
                 {40, -30, -40, 0, 40, 89}, {88, -85, 83, 3, 255, 0}, {32, 79, -107, 1, 0, 250},
                 {4, 8, -6, 2, 1, 2},       {7, 0, -20, 0, 2, 7},     {100, -90, 70, 3, 255, 36},
                 {0, -50, -100, 0, 6, 76}};
    for (const auto& c : toRgb) {
        uint8_t R = 7, G = 7, B = 7;
        Lab2RGB_FLOAT(c.L, c.a, c.b, &R, &G, &B);
        EXPECT_EQ(R, c.r) << c.L << "," << c.a << "," << c.b;
        EXPECT_EQ(G, c.g) << c.L << "," << c.a << "," << c.b;
        EXPECT_EQ(B, c.bl) << c.L << "," << c.a << "," << c.b;
    }

    int L, a, b;
    EXPECT_EQ(RGB2Lab_FLOAT(255, 255, 255, &L, &a, &b), b);
    EXPECT_EQ(L, 100);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int bl = 0; bl < 256; bl += 51) {
                RGB2Lab_FLOAT(r, g, bl, &L, &a, &b);
                uint8_t R, G, B;
                Lab2RGB_FLOAT(L, a, b, &R, &G, &B);
                EXPECT_NEAR(R, r, 10) << r << "," << g << "," << bl;
                EXPECT_NEAR(G, g, 10) << r << "," << g << "," << bl;
                EXPECT_NEAR(B, bl, 10) << r << "," << g << "," << bl;
            }
}

// Box blurs as written: horizontal pass over columns 0 .. w - 2 reading `hsrc`, vertical
// pass over all pixels reading `vsrc`; windows rescanned for every pixel.
void naiveBox(Frame& f, int r, bool inPlace) {
    const int w = f.width(), h = f.height();
    Frame copy(w, h);
    auto snapshot = [&] {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) copy.set(x, y, f.at(x, y));
    };
    snapshot();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            int s[3] = {0, 0, 0}, n = 0;
            for (int k = std::max(x - r, 0); k <= std::min(x + r, w - 1); ++k, ++n) {
                const Px p = inPlace ? f.at(k, y) : copy.at(k, y);
                s[0] += p.b, s[1] += p.g, s[2] += p.r;
            }
            const Px old = f.at(x, y);
            f.set(x, y, {uint8_t(s[0] / n), uint8_t(s[1] / n), uint8_t(s[2] / n), old.a});
        }
    snapshot();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int s[3] = {0, 0, 0}, n = 0;
            for (int k = std::max(y - r, 0); k <= std::min(y + r, h - 1); ++k, ++n) {
                const Px p = inPlace ? f.at(x, k) : copy.at(x, k);
                s[0] += p.b, s[1] += p.g, s[2] += p.r;
            }
            const Px old = f.at(x, y);
            f.set(x, y, {uint8_t(s[0] / n), uint8_t(s[1] / n), uint8_t(s[2] / n), old.a});
        }
}

TEST(LookOps, BoxBlursMatchTheirRescanningForm) {
    const int sizes[][2] = {{1, 1}, {1, 5}, {5, 1}, {7, 5}, {13, 4}};
    for (bool add : {false, true})
        for (const auto& s : sizes)
            for (int r : {1, 2, 5, 50}) {
                Frame f(s[0], s[1]), want(s[0], s[1]);
                f.fillPattern(uint32_t(r + 3 * s[0]));
                want.fillPattern(uint32_t(r + 3 * s[0]));
                naiveBox(want, r, add);
                ASSERT_EQ(
                    add ? ImageMeanBlurAdd(f.image(), r) : ImageMeanBlurStandard(f.image(), r), 0);
                for (int y = 0; y < s[1]; ++y)
                    for (int x = 0; x < s[0]; ++x)
                        ASSERT_EQ(f.at(x, y), want.at(x, y))
                            << (add ? "add " : "std ") << s[0] << "x" << s[1] << " r" << r << " at "
                            << x << "," << y;
                EXPECT_TRUE(f.outsideIntact());
            }
    Frame f(4, 4), same(4, 4);
    f.fillPattern(1);
    same.fillPattern(1);
    EXPECT_EQ(ImageMeanBlurStandard(f.image(), 0), 0);
    EXPECT_EQ(ImageMeanBlurAdd(f.image(), -1), -3);
    EXPECT_EQ(f.bytes(), same.bytes());
}

TEST(LookOps, GaussBlurAgainstItsFullKernel) {
    for (int r : {1, 3, 20}) {
        Frame f(7, 5), src(7, 5);
        f.fillPattern(uint32_t(r));
        src.fillPattern(uint32_t(r));
        ASSERT_EQ(GaussBlurBGRA(f.image(), r), 0);
        // Reference with every weight of the 2r + 1 kernel.
        std::vector<int> k(2 * r + 1);
        const float sigma = float(r) / 3.0f, norm = 1.0f / (sigma * 2.5066283f);
        for (int d = -r; d <= r; ++d)
            k[d + r] = int(float(std::exp(double(-float(d * d) / (2.0f * sigma * sigma)))) * norm *
                           65536.0f);
        auto pass = [&](const std::vector<Px>& in, int w, int h, bool vertical) {
            std::vector<Px> out(in);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int64_t s[3] = {0, 0, 0}, ws = 0;
                    const int i = vertical ? y : x, n = vertical ? h : w;
                    for (int j = std::max(i - r, 0); j <= std::min(i + r, n - 1); ++j) {
                        const Px p = vertical ? in[j * w + x] : in[y * w + j];
                        const int kw = k[j - i + r];
                        s[0] += kw * p.b, s[1] += kw * p.g, s[2] += kw * p.r, ws += kw;
                    }
                    out[y * w + x] = {uint8_t(s[0] / ws), uint8_t(s[1] / ws), uint8_t(s[2] / ws),
                                      in[y * w + x].a};
                }
            return out;
        };
        std::vector<Px> px;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) px.push_back(src.at(x, y));
        px = pass(pass(px, 7, 5, true), 7, 5, false);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) ASSERT_EQ(f.at(x, y), px[y * 7 + x]) << "r" << r;
    }
    // A radius whose centre weight truncates to 0 would divide by zero: refused, unchanged.
    Frame f(3, 3), same(3, 3);
    f.fillPattern(2);
    same.fillPattern(2);
    EXPECT_EQ(GaussBlurBGRA(f.image(), 100000000), -3);
    EXPECT_EQ(f.bytes(), same.bytes());
    EXPECT_EQ(HighPassByGauss(f.image(), 0), 0);
}

// GaussBlurBGRA as written: its kernel, then a vertical and a horizontal pass of clamped,
// renormalised windows, each sum divided and rounded down.
Frame gaussReference(const Frame& in, int r) {
    const int w = in.width(), h = in.height();
    const int reach = std::min(r, std::max(w, h) - 1);
    std::vector<int64_t> k(2 * size_t(reach) + 1);
    const float sigma = float(r) / 3.0f, norm = 1.0f / (sigma * 2.5066283f);
    for (int d = -reach; d <= reach; ++d)
        k[size_t(d + reach)] =
            int64_t(float(std::exp(double(-float(int64_t(d) * d) / (2.0f * sigma * sigma)))) *
                    norm * 65536.0f);
    auto pass = [&](const Frame& src, bool vertical) {
        Frame out = src;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int i = vertical ? y : x, n = vertical ? h : w;
                int64_t s[3] = {0, 0, 0}, ws = 0;
                for (int j = std::max(i - reach, 0); j <= std::min(i + reach, n - 1); ++j) {
                    const Px p = vertical ? src.at(x, j) : src.at(j, y);
                    const int64_t kw = k[size_t(j - i + reach)];
                    s[0] += kw * p.b, s[1] += kw * p.g, s[2] += kw * p.r, ws += kw;
                }
                out.set(
                    x, y,
                    {uint8_t(s[0] / ws), uint8_t(s[1] / ws), uint8_t(s[2] / ws), src.at(x, y).a});
            }
        return out;
    };
    return pass(pass(in, true), false);
}

TEST(LookOps, GaussBlurRowPassesMatchTheKernelWithBothLoops) {
    using morvane::VectorPath;
    // Radii 1 and 2 have centre weights past 16 bits; 64 is the widest kernel done in bands
    // of rows, 65 and 100 are done over the whole frame; frames narrower than the kernel,
    // heights round the bands of 32 rows and widths round the vector blocks.
    const struct {
        int w, h;
        std::vector<int> radii;
    } cases[] = {{67, 37, {1, 2, 3, 10, 11}},
                 {300, 70, {10, 64, 65, 100}},
                 {5, 90, {3, 10}},
                 {257, 33, {7}},
                 {1, 1, {4}},
                 {2, 3, {1, 5}}};
    for (VectorPath loop : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!morvane::vectorPathAvailable(loop)) continue;
        morvane::pinVectorPathForTests(loop);
        for (const auto& c : cases)
            for (int r : c.radii) {
                Frame f(c.w, c.h, 20);
                f.fillPattern(uint32_t(c.w * 5 + r));
                const Frame want = gaussReference(f, r);
                ASSERT_EQ(GaussBlurBGRA(f.image(), r), 0);
                EXPECT_EQ(f.bytes(), want.bytes())
                    << "loop " << int(loop) << " " << c.w << "x" << c.h << " r" << r;
            }
    }
    morvane::unpinVectorPathForTests();
}

TEST(LookOps, TableCurves) {
    Frame f(16, 1);
    for (int x = 0; x < 16; ++x)
        f.set(x, 0, {uint8_t(120 + x), uint8_t(120 + x), uint8_t(120 + x), 33});
    ASSERT_EQ(EnImageContrastSin(f.image(), 5), 0);
    const uint8_t want[16] = {115, 116, 118, 119, 121, 123, 124, 126,
                              128, 129, 131, 132, 134, 136, 137, 139};
    for (int x = 0; x < 16; ++x) EXPECT_EQ(f.at(x, 0), (Px{want[x], want[x], want[x], 33})) << x;

    Frame g(2, 2), same(2, 2);
    g.fillPattern(3);
    same.fillPattern(3);
    EXPECT_EQ(BrightenImageLinear(g.image(), 256), 0);
    for (float gamma : {5.01f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(ImageGammaCorrect(g.image(), gamma), -3);
    EXPECT_EQ(g.bytes(), same.bytes());
    EXPECT_EQ(ImageGammaCorrect(g.image(), 5.0f), 0);
    Frame b(1, 1);
    b.set(0, 0, {0, 255, 128, 1});
    ASSERT_EQ(BrightenImageLinear(b.image(), 40), 0);
    EXPECT_EQ(b.at(0, 0), (Px{40, 255, uint8_t(128 * 215 / 255 + 40), 1}));
}

TEST(LookOps, SaturationMixes) {
    Frame f(1, 1);
    f.set(0, 0, {10, 200, 90, 4});
    const int l = (306 * 90 + 601 * 200 + 117 * 10 + 512) >> 10;
    ASSERT_EQ(DeImageSaturation(f.image(), 0.48f), 0);  // k = 122
    auto mix = [&](int c) {
        return uint8_t(std::min(255, std::max(0, (c * (256 - 122) + l * 122) >> 8)));
    };
    EXPECT_EQ(f.at(0, 0), (Px{mix(10), mix(200), mix(90), 4}));
    Frame g(1, 1);
    g.set(0, 0, {10, 200, 90, 4});
    ASSERT_EQ(EnImageSaturation(g.image(), 0.0f), 0);  // k = 256: unchanged
    EXPECT_EQ(g.at(0, 0), (Px{10, 200, 90, 4}));
    EXPECT_EQ(EnImageSaturation(g.image(), 1e30f), 0);  // saturates, no overflow
    EXPECT_EQ(DeImageSaturation(g.image(), -1e30f), 0);
}

// Frames wide enough for the four-pixel lanes, with a ragged end, a wide stride and the
// canary, at strengths whose weight k runs from strongly negative past the lanes' limits
// (|k| <= 16384) to strongly positive: every byte is clamp((c k + l (256 - k)) >> 8).
TEST(LookOps, SaturationMixesEveryPixelAtEveryStrength) {
    struct Strength {
        bool enhance;
        float amount;
        int64_t k;
    } strengths[] = {{false, 0.48f, 134},        {true, 0.8f, 460},
                     {true, 0.4f, 358},          {true, 0.0f, 256},
                     {false, 1.0f, 0},           {false, 3.0f, -512},
                     {true, 63.0f, 16384},       {true, 63.00390625f, 16385},
                     {true, -65.0f, -16384},     {true, -65.00390625f, -16385},
                     {true, 1e30f, 2147483647LL}};
    for (const Strength& s : strengths) {
        Frame f(23, 7, 28);
        f.fillPattern(static_cast<uint32_t>(s.k & 0xFFFF) + 3);
        const Frame in = f;
        ASSERT_EQ(s.enhance ? EnImageSaturation(f.image(), s.amount)
                            : DeImageSaturation(f.image(), s.amount),
                  0);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 23; ++x) {
                const Px p = in.at(x, y);
                const int64_t l = (306 * p.r + 601 * p.g + 117 * p.b + 512) >> 10;
                auto mix = [&](int c) {
                    const int64_t v = c * s.k + l * (256 - s.k);
                    const int64_t q = v >= 0 ? v / 256 : -((-v + 255) / 256);
                    return uint8_t(std::min<int64_t>(255, std::max<int64_t>(0, q)));
                };
                ASSERT_EQ(f.at(x, y), (Px{mix(p.b), mix(p.g), mix(p.r), p.a}))
                    << s.k << " at " << x << "," << y;
            }
        EXPECT_TRUE(f.outsideIntact()) << s.k;
    }
}

TEST(LookOps, AutoLevels) {
    Frame f(4, 4);
    int lo = -1, hi = -1;
    EXPECT_EQ(ImageAdjustAuto(f.image(), 101, &lo, &hi), -3);
    f.fill({90, 90, 90, 6});
    ASSERT_EQ(ImageAdjustAuto(f.image(), 10, &lo, &hi), 0);
    EXPECT_EQ(lo, 90);
    EXPECT_EQ(hi, 90);
    EXPECT_EQ(f.at(0, 0), (Px{254, 254, 254, 6}));  // from the level up: 254
    // Half 50, half 200 at 100 percent: the levels come out swapped; kept in order the
    // picture is stretched, not inverted.
    Frame g(4, 2);
    for (int x = 0; x < 4; ++x) {
        g.set(x, 0, {50, 50, 50, 0});
        g.set(x, 1, {200, 200, 200, 0});
    }
    ASSERT_EQ(ImageAdjustAuto(g.image(), 100, &lo, &hi), 0);
    EXPECT_EQ(lo, 50);
    EXPECT_EQ(hi, 200);
    EXPECT_EQ(g.at(0, 0).b, 0);
    EXPECT_EQ(g.at(0, 1).b, 254);
}

TEST(LookOps, VignetteAndLocalEqualisation) {
    Frame one(1, 1), same(1, 1);
    one.fill({1, 2, 3, 4});
    same.fill({1, 2, 3, 4});
    EXPECT_EQ(ImageVignetteBGRA(one.image(), 0), -3);
    EXPECT_EQ(one.bytes(), same.bytes());
    Frame v(41, 31);
    v.fill({200, 200, 200, 9});
    ASSERT_EQ(ImageVignetteBGRA(v.image(), 0), 0);
    // The corner lies on the ramp near its dark end; alpha is kept.
    EXPECT_LT(v.at(0, 0).b, 40);
    EXPECT_EQ(v.at(0, 0).a, 9);
    EXPECT_GT(v.at(20, 15).b, 200);  // the centre gets the contrast curve only
    EXPECT_TRUE(v.outsideIntact());

    for (int r : {1, 3, 100}) {
        Frame f(9, 7);
        f.fillPattern(uint32_t(r));
        ASSERT_EQ(HistEqualLHE(f.image(), r), 0);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) ASSERT_EQ(f.at(x, y).a, 205);
        EXPECT_TRUE(f.outsideIntact());
    }
    // A flat picture keeps its luma: every window's cdf is its count.
    Frame flat(5, 5);
    flat.fill({128, 128, 128, 0});
    ASSERT_EQ(HistEqualLHE(flat.image(), 2), 0);
    const Px p = flat.at(2, 2);
    EXPECT_NEAR(p.g, 128, 2);
    EXPECT_EQ(HistEqualLHE(flat.image(), -1), -3);
}

// Every red and green level with blue varied, in rows of 255 pixels (a ragged end for the
// four-pixel lanes) with a wide stride: each pixel's grey is its luma, alpha kept.
TEST(LookOps, GreyOfEveryPixelIsItsLuma) {
    Frame f(255, 256, 20);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 255; ++x)
            f.set(x, y, {uint8_t(x * 7 + y), uint8_t(y), uint8_t(x), uint8_t(x + y)});
    const Frame in = f;
    ASSERT_EQ(ImageAllTogray(f.image()), 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 255; ++x) {
            const Px p = in.at(x, y);
            const uint8_t g = uint8_t((306 * p.r + 601 * p.g + 117 * p.b + 512) >> 10);
            ASSERT_EQ(f.at(x, y), (Px{g, g, g, p.a})) << x << "," << y;
        }
    EXPECT_TRUE(f.outsideIntact());
}

TEST(LookOps, GreyAndNullFrames) {
    Frame f(2, 1);
    f.set(0, 0, {255, 255, 255, 3});
    f.set(1, 0, {0, 0, 255, 4});
    ASSERT_EQ(ImageAllTogray(f.image()), 0);
    EXPECT_EQ(f.at(0, 0), (Px{255, 255, 255, 3}));
    const uint8_t red = uint8_t((306 * 255 + 512) >> 10);
    EXPECT_EQ(f.at(1, 0), (Px{red, red, red, 4}));
    EXPECT_EQ(ImageAllTogray(nullptr), -1);
    EXPECT_EQ(GaussBlurBGRA(nullptr, 3), -1);
    EXPECT_EQ(HistEqualLHE(nullptr, 3), -1);
}

}  // namespace

namespace {

// Local equalisation as written: for each pixel, a fresh histogram of its window's stored
// studio luma, the window's smallest and largest level, and the cumulative count.
TEST(LookOps, LocalEqualisationMatchesItsWindowForm) {
    for (int r : {1, 2, 5}) {
        Frame f(13, 9), ref(13, 9);
        f.fillPattern(uint32_t(40 + r));
        ref.fillPattern(uint32_t(40 + r));
        const int w = 13, h = 9;
        std::vector<int> luma(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Px p = ref.at(x, y);
                luma[size_t(y) * w + x] = morvane::looks::studioY(p.r, p.g, p.b);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int hist[256] = {}, n = 0, mn = 235, mx = 16;
                for (int yy = std::max(y - r, 0); yy <= std::min(y + r, h - 1); ++yy)
                    for (int xx = std::max(x - r, 0); xx <= std::min(x + r, w - 1); ++xx) {
                        const int v = luma[size_t(yy) * w + xx];
                        ++hist[v], ++n;
                        mn = std::min(mn, v), mx = std::max(mx, v);
                    }
                const int own = luma[size_t(y) * w + x];
                int64_t cdf = 0;
                for (int v = mn; v <= own; ++v) cdf += hist[v];
                const int yNew = int(int64_t(mx - mn) * cdf / n + mn);
                const Px p = ref.at(x, y);
                uint8_t bgr[3];
                morvane::looks::studioToRgb(yNew, morvane::looks::studioCb(p.r, p.g, p.b),
                                            morvane::looks::studioCr(p.r, p.g, p.b), bgr);
                ref.set(x, y, {bgr[0], bgr[1], bgr[2], 205});
            }
        ASSERT_EQ(HistEqualLHE(f.image(), r), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(f.at(x, y), ref.at(x, y)) << "r" << r << " at " << x << "," << y;
    }
}

}  // namespace
