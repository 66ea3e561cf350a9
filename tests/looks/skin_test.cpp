// The skin and beauty looks: pinned pixels for the selective-colour terms, the fast
// whitening, night vision, the better-skin mask and the soft focus, alone and through the
// engine's filter ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/engine_frame.h"
#include "looks/skin.h"
#include "morvane/looks.h"
#include "morvane/primitives.h"
#include "morvane/tonetables.h"
#include "support/vector_paths.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

using Look = int (*)(AME_IMAGE*);

int beautify(AME_IMAGE* img) { return DoFilterBeautifyImg(img, nullptr); }

// One pixel through a look; alpha must come back as it went in.
Px onePixel(Look look, Px in) {
    Frame f(1, 1, 0);
    f.set(0, 0, in);
    EXPECT_EQ(look(f.image()), 0);
    EXPECT_EQ(f.at(0, 0).a, in.a);
    return f.at(0, 0);
}

TEST(SkinLooks, PinnedPixels) {
    const int natural64 = 255 - g_FuncMap_Nature[146];
    const struct {
        const char* name;
        Look look;
        Px in, out;
    } cases[] = {
        // Reds largest, yellows smallest: class, smallest and neutral terms on every ink.
        {"ordinary red", DoFilterWhiteSkinOrdinary, {50, 100, 200, 9}, {162, 183, 236, 9}},
        // Greens largest, cyans smallest (ink B gains from the greens term).
        {"ordinary green", DoFilterWhiteSkinOrdinary, {150, 200, 100, 9}, {165, 228, 183, 9}},
        // Magentas alone smallest: only ink G gets the smallest-class term.
        {"ordinary magenta", DoFilterWhiteSkinOrdinary, {100, 50, 200, 9}, {153, 162, 226, 9}},
        // Black: the neutral weight is -1, every ink grows past 255 and is clamped.
        {"ordinary black", DoFilterWhiteSkinOrdinary, {0, 0, 0, 1}, {0, 0, 0, 1}},
        {"ordinary white", DoFilterWhiteSkinOrdinary, {255, 255, 255, 2}, {255, 255, 255, 2}},
        // Grey 64 screens to 113; the dark weight 29 adds 4 to each ink of 142.
        {"deep grey", DoFilterWhiteSkinDeep, {64, 64, 64, 3}, {109, 109, 109, 3}},
        {"deep black", DoFilterWhiteSkinDeep, {0, 0, 0, 4}, {0, 0, 0, 4}},
        {"natural grey",
         DoFilterWhiteSkinNatural,
         {64, 64, 64, 5},
         {uint8_t(natural64), uint8_t(natural64), uint8_t(natural64), 5}},
        {"deep fast grey", DoFilterWhiteSkinDeepOPT, {64, 64, 64, 6}, {100, 100, 100, 6}},
        {"natural fast grey", DoFilterWhiteSkinNaturalOPT, {64, 64, 64, 6}, {85, 85, 85, 6}},
        {"deep fast white", DoFilterWhiteSkinDeepOPT, {255, 255, 255, 0}, {255, 255, 255, 0}},
        {"deep fast black", DoFilterWhiteSkinDeepOPT, {0, 0, 0, 0}, {0, 0, 0, 0}},
        // Grey 128: screened 192, neutral term 7, then the grey overlay per channel.
        {"beautify grey", beautify, {128, 128, 128, 7}, {212, 213, 221, 7}},
    };
    for (const auto& c : cases) EXPECT_EQ(onePixel(c.look, c.in), c.out) << c.name;
}

TEST(SkinLooks, WholeFrameWalkedAndEmptyOrBadRecordsHandled) {
    const Look looks[] = {DoFilterWhiteSkinOrdinary,   DoFilterWhiteSkinNatural,
                          DoFilterWhiteSkinDeep,       DoFilterWhiteSkinDeepOPT,
                          DoFilterWhiteSkinNaturalOPT, beautify};
    for (Look look : looks) {
        // Every pixel of a 7 x 5 frame gets what the pixel alone would get.
        Frame f(7, 5, 12);
        f.fillPattern(11);
        const Frame before = f;
        ASSERT_EQ(look(f.image()), 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) ASSERT_EQ(f.at(x, y), onePixel(look, before.at(x, y)));
        EXPECT_TRUE(f.outsideIntact());
        AME_IMAGE rec = *f.image();
        rec.height = 0;
        EXPECT_EQ(look(&rec), 0);
        rec = *f.image();
        rec.stride = 4;
        EXPECT_EQ(look(&rec), -1);
        EXPECT_EQ(look(nullptr), -1);
    }
}

TEST(NightView, DodgeDesaturateAndGreenMonochrome) {
    Frame f(2, 1, 0), black(2, 1, 0), white(2, 1, 0);
    f.set(0, 0, {10, 20, 30, 40});
    f.set(1, 0, {255, 255, 255, 41});
    black.fill({0, 0, 0, 0});
    white.fill({255, 255, 255, 255});
    auto green = [](int lightness) {
        int r = 0, g = 0, b = 0;
        Color_HlsToRgb(lightness, &r, &g, &b);
        return Px{uint8_t(b), uint8_t(g), uint8_t(r), 0};
    };
    {
        // A black picture: c1 = min(p * 256 / 255, 255), 255 for 255.
        Frame t = f;
        ASSERT_EQ(DoMergeNightView(t.image(), black.image()), 0);
        Px want = green(g_FuncMap_NightView[255]);
        want.a = 41;
        EXPECT_EQ(t.at(1, 0), want);
    }
    {
        // A white picture divides by 77: c1 = 33, 66, 99 (B, G, R), Y1 = 72, and the
        // desaturation floors the negative differences: curve indices 56, 69, 82.
        Frame t = f;
        ASSERT_EQ(DoMergeNightView(t.image(), white.image()), 0);
        int lo = 255, hi = 0;
        for (int i : {56, 69, 82}) {
            lo = std::min(lo, g_FuncMap_NightView[i]);
            hi = std::max(hi, g_FuncMap_NightView[i]);
        }
        Px want = green((lo + hi) >> 1);
        want.a = 40;
        EXPECT_EQ(t.at(0, 0), want);
    }
    // A picture with fewer pixels than the frame, or none, is refused before any read.
    Frame small(1, 1, 0);
    Frame t = f;
    EXPECT_EQ(DoMergeNightView(t.image(), small.image()), -3);
    EXPECT_EQ(DoMergeNightView(t.image(), nullptr), -3);
    EXPECT_EQ(t.bytes(), f.bytes());
}

// Expected better-skin value of channel v under mask a.
int brightened(int v, int a) { return v + (((morvane::looks::BetterSkinCurve[v] - v) * a) >> 8); }

TEST(BetterSkin, CurvePassesItsPointsAndOnlyBrightens) {
    const int points[][2] = {{0, 0},     {32, 67},   {64, 128},  {96, 175}, {128, 209},
                             {160, 231}, {192, 244}, {224, 251}, {255, 255}};
    for (const auto& p : points) EXPECT_EQ(morvane::looks::BetterSkinCurve[p[0]], p[1]) << p[0];
    for (int i = 0; i < 256; ++i) {
        EXPECT_GE(morvane::looks::BetterSkinCurve[i], i);
        if (i > 0) {
            EXPECT_GE(morvane::looks::BetterSkinCurve[i], morvane::looks::BetterSkinCurve[i - 1]);
        }
    }
}

TEST(BetterSkin, MaskIsTheInverseGreenHighPass) {
    // Reference from the Gaussian of green (radius 12, sigma 10): a = 255 - clamp(hp) with
    // hp = G - blurred G + 128, so hp = 128 gives 127.
    const int w = 11, h = 7;
    for (int pad : {0, 12}) {
        Frame f(w, h, pad);
        f.fillPattern(4);
        std::vector<float> kernel(25);
        GenerateGuassianKernel_1D(kernel.data(), 12, 10.0f);
        std::vector<uint8_t> packed(size_t(w) * h * 4), blurred(packed.size()), tmp(packed.size());
        Frame src = f;
        for (int y = 0; y < h; ++y)
            std::memcpy(&packed[size_t(y) * w * 4], src.pixelPtr(0, y), size_t(w) * 4);
        GuassianBlurSeperately_2D_GChannel(blurred.data(), tmp.data(), packed.data(), w, h,
                                           reinterpret_cast<unsigned int*>(kernel.data()), 12);
        Instance inst(76);
        ASSERT_NE(inst.get(), nullptr);
        ASSERT_EQ(DoFilterBetterSkin(f.image(), inst.get()), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Px in = src.at(x, y);
                const int hp = in.g - blurred[(size_t(y) * w + x) * 4 + 1] + 128;
                const int a = 255 - (hp < 0 ? 0 : hp > 255 ? 255 : hp);
                const Px want{uint8_t(brightened(in.b, a)), uint8_t(brightened(in.g, a)),
                              uint8_t(brightened(in.r, a)), in.a};
                ASSERT_EQ(f.at(x, y), want) << x << "," << y << " pad " << pad;
            }
        EXPECT_TRUE(f.outsideIntact());
    }
}

TEST(BetterSkin, PixelFarBelowItsSurroundGetsTheFullCurve) {
    // A dark pixel in a white field: hp is negative, which brightens fully (a = 255)
    // rather than not at all.
    Instance inst(76);
    Frame f(9, 9, 0);
    f.fill({255, 255, 255, 255});
    f.set(4, 4, {64, 64, 64, 255});
    ASSERT_EQ(DoFilterBetterSkin(f.image(), inst.get()), 0);
    const uint8_t v = uint8_t(brightened(64, 255));
    EXPECT_EQ(f.at(4, 4), (Px{v, v, v, 255}));
    EXPECT_EQ(f.at(0, 0), (Px{255, 255, 255, 255}));
    Frame g(3, 2, 0);
    g.fillPattern(2);
    const Frame before = g;
    EXPECT_EQ(DoFilterBetterSkin(g.image(), nullptr), -6);
    EXPECT_EQ(g.bytes(), before.bytes());
}

TEST(Fuzzy, RadiusFollowsTheFrameSize) {
    EXPECT_EQ(morvane::looks::fuzzyRadius(640 * 360 * 4), 4);
    EXPECT_EQ(morvane::looks::fuzzyRadius(1920 * 1080 * 4), 7);
    EXPECT_EQ(morvane::looks::fuzzyRadius(3840 * 2160 * 4), 19);
}

// The soft focus from its parts: the interval blur at radius 4, then the fuzzy overlay.
Frame fuzzyReference(const Frame& in) {
    Frame blurred = in;
    EXPECT_EQ(ImageAverageBlurWithInterval(blurred.image(), 4), 0);
    Frame out = in;
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            const uint8_t* b = blurred.pixelPtr(x, y);
            const uint8_t* o = const_cast<Frame&>(in).pixelPtr(x, y);
            uint8_t* d = out.pixelPtr(x, y);
            for (int c = 0; c < 3; ++c) {
                const int m = g_FuncMap_Fuzzy[b[c]];
                const int v = m < 128 ? (o[c] * m) >> 7 : 255 - (((255 - o[c]) * (255 - m)) >> 7);
                d[c] = uint8_t(g_FuncMap_Fuzzy[v]);
            }
        }
    return out;
}

TEST(Fuzzy, BlurThenOverlayDirectAndThroughTheEngine) {
    for (int pad : {0, 12}) {
        Frame f(13, 11, pad);
        f.fillPattern(5);
        const Frame want = fuzzyReference(f);
        Instance inst(77);
        ASSERT_NE(inst.get(), nullptr);
        Frame direct = f;
        ASSERT_EQ(DoFilterFuzzyImg(direct.image(), inst.get()), 0);
        EXPECT_EQ(direct.bytes(), want.bytes()) << pad;
        Frame engine = f;
        ASSERT_EQ(ExcuteAmEffect(inst.get(), engine.image(), nullptr), 0);
        EXPECT_EQ(engine.bytes(), want.bytes()) << pad;
    }
    Frame f(13, 11, 0);
    f.fillPattern(5);
    Frame refused = f;
    EXPECT_EQ(DoFilterFuzzyImg(refused.image(), nullptr), -6);
    EXPECT_EQ(refused.bytes(), f.bytes());
}

// The vector lanes against the plain loop on every colour: every class of the largest and
// the smallest channel, ties included, and every clamp of the inks.
TEST(Beautify, VectorPathsEqualThePlainLoopOnEveryColour) {
    testsupport::expectEveryColourOnEveryPath(beautify);
}

TEST(Beautify, ThroughTheEngineEqualsTheDirectCall) {
    Frame f(6, 5, 12);
    f.fillPattern(9);
    Frame direct = f;
    ASSERT_EQ(DoFilterBeautifyImg(direct.image(), nullptr), 0);
    Instance inst(76);
    ASSERT_NE(inst.get(), nullptr);
    ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
    EXPECT_EQ(f.bytes(), direct.bytes());
}

}  // namespace
