// Pixel results of the colour-mixing effects: neutral settings, extremes, worked examples
// with each class's red byte, the alpha rule of each class, and hostile values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "effects/mixing/BWFilter.h"
#include "effects/mixing/ColorDistanceFilter.h"
#include "effects/mixing/CoolBlue.h"
#include "effects/mixing/ExtractsRGB.h"
#include "effects/mixing/HueShift.h"
#include "effects/mixing/Invert.h"
#include "effects/mixing/Luminance.h"
#include "effects/mixing/Primaries.h"
#include "effects/mixing/Saturation.h"
#include "effects/mixing/Tint.h"
#include "effects/mixing/TransParencyFilter.h"
#include "framework/params.h"
#include "mixing_support.h"

namespace morvane {
namespace {

using namespace mixing;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One pixel through an effect of size 1x1.
template <class Effect>
Pixel one(const Pixel& p, _tagEffectParams params) {
    Effect fx(1, 1);
    return pixelAt(render(fx, frameOf({p}), params), 0);
}

std::string show(const Pixel& p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) +
           ", " + std::to_string(p[3]) + ")";
}

// ---- HueShift ----

TEST(HueShift, AngleOfEachValue) {
    const int cases[][2] = {{0, 180},  {25, 90},   {50, 0},  {51, 356}, {75, 270},
                            {95, 198}, {100, 180}, {101, 0}, {-1, 0},   {2147483647, 0}};
    for (const auto& c : cases) EXPECT_EQ(CHueShift::angleForValue(c[0]), c[1]) << c[0];
}

TEST(HueShift, NoTurnAtFiftyKeepsColoursWithinRounding) {
    const Frame src = noiseFrame(17, 9);
    CHueShift fx(17, 9);
    const Frame dst = render(fx, src, block(41, {50}));
    for (size_t i = 0; i < src.size(); ++i) {
        if (i % 4 == 3) {
            EXPECT_EQ(dst[i], src[i]) << "alpha at " << i;
        } else {
            EXPECT_LE(std::abs(dst[i] - src[i]), 1) << "byte " << i;
        }
    }
}

TEST(HueShift, TurnsKeepGreyAndLuminanceWithByteZeroAsRed) {
    const Frame src = noiseFrame(16, 16, 7);
    for (double value : {0.0, 25.0, 75.0, 95.0, 100.0}) {
        CHueShift fx(16, 16);
        const Frame dst = render(fx, src, block(41, {value}));
        for (size_t i = 0; i < src.size() / 4; ++i) {
            const Pixel s = pixelAt(src, i), d = pixelAt(dst, i);
            EXPECT_EQ(d[3], s[3]);
            const double ls = 0.3086 * s[0] + 0.6094 * s[1] + 0.0820 * s[2];
            const double ld = 0.3086 * d[0] + 0.6094 * d[1] + 0.0820 * d[2];
            // Outputs limited to 0..255 lose luminance; compare the unclipped ones.
            bool clipped = false;
            for (int c = 0; c < 3; ++c) clipped = clipped || d[c] == 0 || d[c] == 255;
            if (!clipped) {
                EXPECT_NEAR(ld, ls, 1.0) << "value " << value << " " << show(s);
            }
        }
        const Pixel grey = one<CHueShift>({90, 90, 90, 7}, block(41, {value}));
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(grey[c], 90, 1) << value;
        EXPECT_EQ(grey[3], 7);
    }
    // 0 and 100 both turn by 180 degrees.
    CHueShift a(16, 16), b(16, 16);
    EXPECT_EQ(render(a, src, block(41, {0})), render(b, src, block(41, {100})));
    // A half turn about the grey axis moves a strong colour towards its complement: the
    // byte weighted most (byte 1) drops the most.
    const Pixel g = one<CHueShift>({40, 200, 40, 255}, block(41, {0}));
    EXPECT_LT(g[1], 120) << show(g);
    EXPECT_GT(g[0], 100) << show(g);
    EXPECT_GT(g[2], 100) << show(g);
}

TEST(HueShift, MissingOrHostileValuesStillDraw) {
    const Frame src = noiseFrame(3, 2);
    CHueShift withBlock(3, 2), without(3, 2);
    // Without a block the setting applies: the same as Hue 95.
    EXPECT_EQ(render(without, src, nullptr), render(withBlock, src, block(41, {95})));
    for (double v : {kNaN, kInf, -kInf, 1e300}) {
        CHueShift fx(3, 2), ref(3, 2);
        // NaN counts as 0; the others leave 0..100 and give angle 0.
        const double same = std::isnan(v) ? 0.0 : 101.0;
        EXPECT_EQ(render(fx, src, block(41, {v})), render(ref, src, block(41, {same}))) << v;
    }
}

// ---- Saturation ----

TEST(Saturation, NeutralGreyAndBoostedCases) {
    struct Case {
        double value;
        Pixel in, out;
    } cases[] = {
        {12.5, {10, 200, 30, 5}, {10, 200, 30, 5}},
        // Grey of (19595 R + 38470 G + 7471 B) >> 16 with R = byte 2.
        {0, {0, 0, 255, 9}, {76, 76, 76, 9}},
        {0, {255, 0, 0, 9}, {29, 29, 29, 9}},
        {0, {10, 20, 30, 9}, {21, 21, 21, 9}},
        // Factor 4: weights -58785, -115410, -22413; the grey sum floors (-65.55 -> -66).
        {50, {10, 20, 30, 1}, {0, 14, 54, 1}},
        {50, {100, 100, 100, 1}, {100, 100, 100, 1}},
        {50, {0, 0, 255, 1}, {0, 0, 255, 1}},
        // Far beyond the range the grey still stays grey (the sum needs 64 bits there).
        {12500, {100, 100, 100, 3}, {100, 100, 100, 3}},
        {2000, {100, 100, 100, 3}, {100, 100, 100, 3}},
        // Negative factors turn colours through their grey.
        {-12.5, {0, 0, 0, 4}, {0, 0, 0, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(one<CSaturation>(c.in, block(26, {c.value})), c.out)
            << c.value << " " << show(c.in);
}

TEST(Saturation, IdentityAtOneEighthAndExactGreyOverAFrame) {
    const Frame src = noiseFrame(17, 9, 3);
    CSaturation fx(17, 9);
    EXPECT_EQ(render(fx, src, block(26, {12.5})), src);
    const Frame grey = render(fx, src, block(26, {0}));
    for (size_t i = 0; i < src.size() / 4; ++i) {
        const Pixel s = pixelAt(src, i);
        const unsigned g = (19595u * s[2] + 38470u * s[1] + 7471u * s[0]) >> 16;
        EXPECT_EQ(pixelAt(grey, i), (Pixel{uint8_t(g), uint8_t(g), uint8_t(g), s[3]}));
    }
}

TEST(Saturation, VectorPixelLoopEqualsTheScalarOne) {
    const Frame src = noiseFrame(1003, 1, 19);
    for (double value : {0.0, 5.0, 12.5, 30.0, 50.0, 100.0, -40.0, -787.5, 812.5, 900.0}) {
        const double k = 8.0 * (value / 100.0);
        const SaturationWeights w = {toInt(19595.0 * (1.0 - k)), toInt(38470.0 * (1.0 - k)),
                                     toInt(7471.0 * (1.0 - k))};
        for (size_t count : {size_t(1), size_t(6), size_t(1003)}) {
            Frame fast(src.size(), 0x5A), slow(src.size(), 0x5A);
            saturatePixels(src.data(), fast.data(), count, k, w);
            saturatePixelsScalar(src.data(), slow.data(), count, k, w);
            EXPECT_EQ(fast, slow) << value << " count " << count;
        }
    }
}

TEST(Saturation, HostileValuesStayWithinBytes) {
    const Frame src = noiseFrame(5, 4);
    for (double v : {kNaN, kInf, -kInf, 1e300, -1e300, 1e9}) {
        CSaturation fx(5, 4), zero(5, 4);
        const Frame dst = render(fx, src, block(26, {v}));
        if (std::isnan(v)) {
            EXPECT_EQ(dst, render(zero, src, block(26, {0})));
        }
        for (size_t i = 3; i < src.size(); i += 4) EXPECT_EQ(dst[i], src[i]);
    }
}

// ---- Tint ----

TEST(Tint, AmountZeroKeepsAndFullAmountPaints) {
    const Frame src = noiseFrame(17, 9, 5);
    CTint fx(17, 9);
    EXPECT_EQ(render(fx, src, block(45, {255, 0, 0, 0, 0, 255, 0})), src);
    // White equal to black: every pixel becomes that colour, R in byte 2.
    const Frame painted = render(fx, src, block(45, {200, 100, 50, 200, 100, 50, 100}));
    for (size_t i = 0; i < src.size() / 4; ++i)
        EXPECT_EQ(pixelAt(painted, i), (Pixel{50, 100, 200, src[4 * i + 3]}));
}

TEST(Tint, LuminanceRampWeightsByteZeroAsRed) {
    // Full amount from black to white: the output is the luminance itself.
    const _tagEffectParams ramp = block(45, {255, 255, 255, 0, 0, 0, 100});
    struct Case {
        Pixel in, out;
    } cases[] = {
        {{255, 0, 0, 1}, {76, 76, 76, 1}},     // 0.299 * 255
        {{0, 255, 0, 2}, {149, 149, 149, 2}},  // 0.587 * 255
        {{0, 0, 255, 3}, {29, 29, 29, 3}},     // 0.114 * 255
        {{255, 255, 255, 4}, {255, 255, 255, 4}}, {{0, 0, 0, 5}, {0, 0, 0, 5}},
    };
    for (const Case& c : cases) EXPECT_EQ(one<CTint>(c.in, ramp), c.out) << show(c.in);
    // Half way between the source and a black-to-red ramp on a white pixel: red (byte 2)
    // stays 255, bytes 0 and 1 halve.
    EXPECT_EQ(one<CTint>({255, 255, 255, 6}, block(45, {255, 0, 0, 0, 0, 0, 50})),
              (Pixel{127, 127, 255, 6}));
}

TEST(Tint, OutputsLimitAndHostileValuesGiveBytes) {
    // Amounts beyond 100 push outputs below 0 and above 1.
    EXPECT_EQ(one<CTint>({0, 128, 255, 8}, block(45, {255, 255, 255, 0, 0, 0, 300})),
              (Pixel{255, 56, 0, 8}));
    const Frame src = noiseFrame(5, 4);
    for (double v : {kNaN, kInf, -kInf, 1e300, -1e300}) {
        CTint fx(5, 4);
        const Frame dst = render(fx, src, block(45, {v, v, v, v, v, v, v}));
        for (size_t i = 3; i < src.size(); i += 4) EXPECT_EQ(dst[i], src[i]) << v;
    }
}

TEST(Tint, VectorPixelLoopEqualsTheScalarOne) {
    const Frame src = noiseFrame(1003, 1, 17);
    const float inf = std::numeric_limits<float>::infinity();
    const TintColours cases[] = {
        {0.55f, 0.05f, 0.26f, 0.0f, 0.74f, 0.74f, 0.32f, 0.68f},
        {0, 0, 0, 1, 1, 1, 1, 0},
        {0.2f, 0.4f, 0.6f, 0.1f, -0.3f, 0.2f, 3.0f, -2.0f},
        {-1e30f, 1e30f, 0, 1e30f, -1e30f, inf, 0.5f, 0.5f},
        {std::nanf(""), 0, 0, 0, 0, 0, std::nanf(""), 1},
    };
    for (const TintColours& c : cases) {
        for (size_t count : {size_t(1), size_t(5), size_t(1003)}) {
            Frame fast(src.size(), 0x5A), slow(src.size(), 0x5A);
            tintPixels(src.data(), fast.data(), count, c);
            tintPixelsScalar(src.data(), slow.data(), count, c);
            EXPECT_EQ(fast, slow) << c.amount << " count " << count;
        }
    }
}

// ---- Luminance, BWFilter, Invert, CoolBlue ----

TEST(GreyAndFixedLooks, WorkedPixels) {
    struct Case {
        const char* what;
        Pixel (*run)(const Pixel&);
        Pixel in, out;
    } cases[] = {
        {"luminance red in byte 0",
         [](const Pixel& p) { return one<CLuminance>(p, block(54)); },
         {255, 0, 0, 3},
         {76, 76, 76, 3}},
        {"luminance byte 2",
         [](const Pixel& p) { return one<CLuminance>(p, block(54)); },
         {0, 0, 255, 3},
         {28, 28, 28, 3}},
        {"luminance white",
         [](const Pixel& p) { return one<CLuminance>(p, block(54)); },
         {255, 255, 255, 0},
         {255, 255, 255, 0}},
        {"mean",
         [](const Pixel& p) { return one<CBWFilter>(p, block(46)); },
         {255, 255, 254, 9},
         {254, 254, 254, 9}},
        {"mean white",
         [](const Pixel& p) { return one<CBWFilter>(p, block(46)); },
         {255, 255, 255, 9},
         {255, 255, 255, 9}},
        {"invert",
         [](const Pixel& p) { return one<CInvert>(p, block(71)); },
         {0, 100, 255, 77},
         {255, 155, 0, 77}},
        {"cool 127",
         [](const Pixel& p) { return one<CCoolBlue>(p, block(363)); },
         {127, 171, 9, 0},
         {254, 255, 9, 255}},
        {"cool 128",
         [](const Pixel& p) { return one<CCoolBlue>(p, block(363)); },
         {128, 100, 200, 10},
         {255, 150, 200, 255}},
        {"cool 101",
         [](const Pixel& p) { return one<CCoolBlue>(p, block(363)); },
         {0, 101, 0, 255},
         {0, 151, 0, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.run(c.in), c.out) << c.what;
}

TEST(GreyAndFixedLooks, FramesAgainstTheirFormulas) {
    const int w = 17, h = 9;
    const Frame src = noiseFrame(w, h, 11);
    CLuminance lum(w, h);
    CBWFilter bw(w, h);
    CInvert inv(w, h);
    CCoolBlue cool(w, h);
    const Frame l = render(lum, src, nullptr), m = render(bw, src, nullptr),
                n = render(inv, src, nullptr), c = render(cool, src, nullptr);
    for (size_t i = 0; i < src.size() / 4; ++i) {
        const Pixel s = pixelAt(src, i);
        const uint8_t gl = uint8_t((30u * s[0] + 59u * s[1] + 11u * s[2]) / 100u);
        const uint8_t gm = uint8_t((s[0] + s[1] + s[2]) / 3);
        EXPECT_EQ(pixelAt(l, i), (Pixel{gl, gl, gl, s[3]}));
        EXPECT_EQ(pixelAt(m, i), (Pixel{gm, gm, gm, s[3]}));
        EXPECT_EQ(pixelAt(n, i),
                  (Pixel{uint8_t(255 - s[0]), uint8_t(255 - s[1]), uint8_t(255 - s[2]), s[3]}));
        EXPECT_EQ(pixelAt(c, i), (Pixel{uint8_t(std::min(2 * s[0], 255)),
                                        uint8_t(std::min(int(s[1] * 1.5), 255)), s[2], 255}));
    }
    CInvert again(w, h);
    EXPECT_EQ(render(again, n, nullptr), src);
}

TEST(GreyAndFixedLooks, NullFramesAreNotTouched) {
    Frame dst(16, 0x33);
    Frame src = noiseFrame(2, 2);
    const Frame before = dst;
    CCoolBlue cool(2, 2);
    cool.DoEffect(nullptr, dst.data(), nullptr);
    cool.DoEffect(src.data(), nullptr, nullptr);
    CLuminance lum(2, 2);
    lum.DoEffect(nullptr, dst.data(), nullptr);
    CInvert inv(2, 2);
    inv.DoEffect(nullptr, dst.data(), nullptr);
    EXPECT_EQ(dst, before);
}

// ---- Primaries ----

TEST(Primaries, ThresholdEqualsTheIntegerQuotientForEveryFactorAndSum) {
    for (int f = 1; f <= 32; ++f) {
        const CPrimaries::Threshold t(f);
        const unsigned n = static_cast<unsigned>(f) + 2;
        for (unsigned sum = 0; sum <= 765; ++sum) {
            const unsigned expect =
                n < 33 ? ((sum + (n - 2) * (n - 2) * 127) / (n * n)) & 0xFF : 127u;
            ASSERT_EQ(t(sum), expect) << "factor " << f << " sum " << sum;
        }
    }
}

TEST(Primaries, PixelsAgainstTheirThreshold) {
    struct Case {
        double factor;
        Pixel in, out;
    } cases[] = {
        // Factor 10: n = 12, grey 128 has t = (384 + 100 * 127) / 144 = 90.
        {10, {128, 128, 128, 4}, {255, 255, 255, 4}},
        {10, {90, 91, 200, 4}, {0, 255, 255, 4}},
        // Factors 31 and 32 use 127.
        {31, {127, 128, 0, 6}, {0, 255, 0, 6}},
        {32, {127, 128, 255, 6}, {0, 255, 255, 6}},
        {40, {127, 128, 255, 6}, {0, 255, 255, 6}},
        // Factor 1: n = 3, t = (sum + 127) / 9 = 20.
        {1, {30, 20, 10, 0}, {255, 0, 0, 0}},
        // Below the minimum counts as 1 (-2 would divide by zero).
        {-2, {30, 20, 10, 0}, {255, 0, 0, 0}},
        {0, {30, 20, 10, 0}, {255, 0, 0, 0}},
        {-1e300, {30, 20, 10, 0}, {255, 0, 0, 0}},
        {1.9, {30, 20, 10, 0}, {255, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(one<CPrimaries>(c.in, block(42, {c.factor})), c.out)
            << c.factor << " " << show(c.in);
}

// ---- ExtractRGB ----

TEST(ExtractsRGB, FlagTable) {
    const Pixel in = {10, 20, 30, 40};
    struct Case {
        double r, g, b;
        Pixel out;
    } cases[] = {
        {0, 0, 0, {10, 20, 30, 40}},  // all off: a copy, alpha included
        {1, 1, 1, {30, 20, 10, 0}},   // bytes 0 and 2 swap, alpha cleared
        {1, 0, 0, {0, 0, 10, 0}},     // R carries byte 0 into byte 2
        {0, 1, 0, {0, 20, 0, 0}},
        {0, 0, 1, {30, 0, 0, 0}},            // B carries byte 2 into byte 0
        {0.5, 0.9, -0.9, {10, 20, 30, 40}},  // truncated to 0
        {-1, 0, 2, {30, 0, 10, 0}},          // any non-zero value is on
        {kNaN, kNaN, kNaN, {10, 20, 30, 40}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(one<CExtractsRGB>(in, block(44, {c.r, c.g, c.b})), c.out)
            << c.r << " " << c.g << " " << c.b;
}

// ---- ColorDistance ----

// The distance as written: float differences and squares, the root in double, rounded,
// limited to 255.
uint8_t distanceGrey(double r, double g, double b, const Pixel& p) {
    const float d0 = static_cast<float>(r) - p[0], d1 = static_cast<float>(g) - p[1],
                d2 = static_cast<float>(b) - p[2];
    const double v = std::rint(std::sqrt(double(d2 * d2 + d1 * d1 + d0 * d0)) * 0.705724361914764);
    return static_cast<uint8_t>(v > 255 ? 255 : v);
}

TEST(ColorDistance, WorkedPixels) {
    struct Case {
        double r, g, b;
        Pixel in;
        uint8_t grey;
    } cases[] = {
        {0, 0, 0, {255, 255, 255, 9}, 255},  // 311.7 stays white rather than wrap to 56
        {44, 21, 89, {44, 21, 89, 9}, 0},    {44, 21, 89, {47, 25, 89, 9}, 4},  // distance 5
        {10, 0, 0, {10, 0, 0, 9}, 0},    // RedScale against byte 0
        {10, 0, 0, {0, 0, 10, 9}, 10},   // sqrt 200 * 0.7057 = 9.98
        {300, 0, 0, {0, 0, 0, 9}, 212},  // beyond the byte range: 211.7
        {300, 0, 0, {255, 0, 0, 9}, 32},     {-1e300, 0, 0, {0, 0, 0, 9}, 255},
        {kNaN, kNaN, kNaN, {3, 4, 0, 9}, 4},  // NaN counts as 0
    };
    for (const Case& c : cases) {
        const Pixel out = one<CColorDistanceFilter>(c.in, block(47, {c.r, c.g, c.b}));
        EXPECT_EQ(out, (Pixel{c.grey, c.grey, c.grey, 9})) << c.r << " " << show(c.in);
    }
}

TEST(ColorDistance, FramesAgainstTheFormula) {
    const Frame src = noiseFrame(17, 9, 13);
    for (const auto& colour : {std::array<double, 3>{0, 0, 0},
                               {255, 255, 255},
                               {44, 21, 89},
                               {128, 7, 250},
                               {256, 0, 0},
                               {-3, 100, 400}}) {
        CColorDistanceFilter fx(17, 9);
        const Frame dst = render(fx, src, block(47, {colour[0], colour[1], colour[2]}));
        for (size_t i = 0; i < src.size() / 4; ++i) {
            const Pixel s = pixelAt(src, i);
            const uint8_t g = distanceGrey(colour[0], colour[1], colour[2], s);
            ASSERT_EQ(pixelAt(dst, i), (Pixel{g, g, g, s[3]})) << colour[0] << " " << i;
        }
    }
}

TEST(ColorDistance, DrawsOnlyForItsOwnBlock) {
    const Frame src = noiseFrame(3, 2);
    Frame in = src;
    Frame dst(src.size(), 0x44);
    const Frame before = dst;
    CColorDistanceFilter fx(3, 2);
    _tagEffectParams other = block(46, {0, 0, 0});
    fx.DoEffect(in.data(), dst.data(), &other);
    fx.DoEffect(in.data(), dst.data(), nullptr);
    _tagEffectParams own = block(47, {0, 0, 0});
    fx.DoEffect(nullptr, dst.data(), &own);
    EXPECT_EQ(dst, before);
    fx.DoEffect(in.data(), dst.data(), &own);
    EXPECT_NE(dst, before);
}

// ---- The alpha rule of each class ----

TEST(ColorMixingAlpha, EachClassKeepsSetsOrClearsAlpha) {
    const Frame src = noiseFrame(7, 5, 21);
    enum Rule { kCopied, kOpaque, kCleared };
    struct Case {
        const char* what;
        std::unique_ptr<CBaseFilterProc> fx;
        _tagEffectParams params;
        Rule rule;
    };
    Case cases[] = {
        {"HueShift", std::make_unique<CHueShift>(7, 5), block(41, {20}), kCopied},
        {"Saturation", std::make_unique<CSaturation>(7, 5), block(26, {80}), kCopied},
        {"Tint", std::make_unique<CTint>(7, 5), block(45, {1, 2, 3, 4, 5, 6, 100}), kCopied},
        {"Luminance", std::make_unique<CLuminance>(7, 5), block(54), kCopied},
        {"BWFilter", std::make_unique<CBWFilter>(7, 5), block(46), kCopied},
        {"CoolBlue", std::make_unique<CCoolBlue>(7, 5), block(363), kOpaque},
        {"Invert", std::make_unique<CInvert>(7, 5), block(71), kCopied},
        {"Primaries", std::make_unique<CPrimaries>(7, 5), block(42, {5}), kCopied},
        {"ExtractRGB off", std::make_unique<CExtractsRGB>(7, 5), block(44, {0, 0, 0}), kCopied},
        {"ExtractRGB on", std::make_unique<CExtractsRGB>(7, 5), block(44, {0, 1, 0}), kCleared},
        {"ColorDistance", std::make_unique<CColorDistanceFilter>(7, 5), block(47, {1, 2, 3}),
         kCopied},
    };
    for (Case& c : cases) {
        const Frame dst = render(*c.fx, src, &c.params);
        for (size_t i = 3; i < src.size(); i += 4) {
            const int expect = c.rule == kCopied ? src[i] : c.rule == kOpaque ? 255 : 0;
            ASSERT_EQ(dst[i], expect) << c.what << " pixel " << i / 4;
        }
    }
}

TEST(TransParencyFilter, RaisesAlphaToTheFloor) {
    struct Case {
        double value;
        Pixel in, out;
    } cases[] = {
        {0.5, {1, 2, 3, 200}, {1, 2, 3, 200}},
        {0.5, {1, 2, 3, 10}, {1, 2, 3, 127}},
        {1.0, {1, 2, 3, 10}, {1, 2, 3, 255}},
        {2.0, {1, 2, 3, 10}, {1, 2, 3, 254}},  // 510, low 8 bits
        {-1.0, {1, 2, 3, 0}, {1, 2, 3, 1}},    // -255, low 8 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(one<CTransParencyFilter>(c.in, block(0, {c.value})), c.out) << c.value;
    Frame dst(4, 0x44);
    Frame src = {1, 2, 3, 4};
    CTransParencyFilter fx(1, 1);
    fx.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_EQ(dst, Frame(4, 0x44));
}

}  // namespace
}  // namespace morvane
