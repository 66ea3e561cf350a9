// Hue bands: keep, remove and change, on a frame holding one pixel of every hue 0..360.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/colorselect/colorselect.h"
#include "helpers.h"
#include "morvane/colorselect.h"

namespace {

using cstest::colourOfHue;
using cstest::hueFrame;
using cstest::hueFramePixel;
using cstest::kRamp;
using enginetest::Frame;
using enginetest::Px;

// What a band does to the hues from..to: leaves them, greys them, or mixes colour K and grey
// with colour weight kRamp[i] ("colour") or 65536 - kRamp[i] ("grey"), i = sign (h - base).
enum Kind { Same, Grey, ColourW, GreyW };
struct Rule {
    int from, to;
    Kind kind;
    int base = 0, sign = 0;
};

tag_ACOLOR selection(int cls, int hue) {
    const Px c = colourOfHue(hue);
    return static_cast<tag_ACOLOR>(cls) << 24 | c.r << 16 | c.g << 8 | c.b;
}

// Expected result for a pixel p of hue h whose kept colour is k.
Px expected(const std::vector<Rule>& rules, int h, const Px& p, const Px& k) {
    for (const Rule& r : rules) {
        if (h < r.from || h > r.to) continue;
        const int y = cstest::luma(p);
        switch (r.kind) {
            case Same:
                return {k.b, k.g, k.r, p.a};
            case Grey:
                return cstest::grey(p);
            case ColourW:
                return cstest::mixed(k, y, kRamp[r.sign * (h - r.base)], p.a);
            case GreyW:
                return cstest::mixed(k, y, 65536 - kRamp[r.sign * (h - r.base)], p.a);
        }
    }
    ADD_FAILURE() << "no rule for hue " << h;
    return p;
}

struct BandCase {
    const char* what;
    bool keep;  // else remove
    tag_ACOLOR colour;
    std::vector<Rule> rules;
};

TEST(ColourBands, KeepAndRemoveFollowTheirBandsAndFeathers) {
    const std::vector<BandCase> cases = {
        // The red band -26..22 wraps past 0.
        {"keep red",
         true,
         selection(0, 5),
         {{0, 22, Same},
          {23, 41, GreyW, 22, 1},
          {42, 314, Grey},
          {315, 333, ColourW, 314, 1},
          {334, 360, Same}}},
        {"keep green",
         true,
         selection(3, 120),
         {{0, 58, Grey},
          {59, 77, GreyW, 78, -1},
          {78, 154, Same},
          {155, 173, GreyW, 154, 1},
          {174, 360, Grey}}},
        // Purple 330, half width 20: 310..350 with feathers to 370, moved down a turn.
        {"remove purple 330",
         false,
         selection(6, 330),
         {{0, 9, GreyW, 10, -1},
          {10, 290, Same},
          {291, 309, GreyW, 290, 1},
          {310, 350, Grey},
          {351, 360, ColourW, 350, 1}}},
        // Red 350, half width 22: the band -32..12 crosses 0.
        {"remove red 350",
         false,
         selection(0, 350),
         {{0, 12, Grey},
          {13, 31, ColourW, 12, 1},
          {32, 308, Same},
          {309, 327, GreyW, 308, 1},
          {328, 360, Grey}}},
        // Orange 10, half width 3: only the lower feather crosses 0.
        {"remove orange 10",
         false,
         selection(1, 10),
         {{0, 6, ColourW, 7, -1},
          {7, 13, Grey},
          {14, 32, ColourW, 13, 1},
          {33, 347, Same},
          {348, 360, GreyW, 347, 1}}},
        {"remove green 120",
         false,
         selection(3, 120),
         {{0, 69, Same},
          {70, 88, ColourW, 89, -1},
          {89, 151, Grey},
          {152, 170, ColourW, 151, 1},
          {171, 360, Same}}},
    };
    for (const BandCase& c : cases) {
        Frame f = hueFrame();
        const Frame original = f;
        const int rc =
            c.keep ? PCKeepColor(f.image(), c.colour) : PCRemoveColor(f.image(), c.colour);
        EXPECT_EQ(rc, 0) << c.what;
        for (int h = 0; h <= 360; ++h) {
            const Px p = hueFramePixel(original, h);
            EXPECT_EQ(hueFramePixel(f, h), expected(c.rules, h, p, p)) << c.what << " hue " << h;
        }
        EXPECT_TRUE(f.outsideIntact()) << c.what;
    }
}

TEST(ColourBands, FeathersRampFromColourToGrey) {
    // Keep red: moving away from the band, each feathered pixel is at least as far from its
    // colour (its distance from its own grey shrinks).
    Frame f = hueFrame();
    const Frame original = f;
    PCKeepColor(f.image(), selection(0, 0));
    auto spread = [](const Px& p) {
        return std::abs(p.r - p.g) + std::abs(p.g - p.b) + std::abs(p.r - p.b);
    };
    auto ratio = [&](int h) {
        return static_cast<double>(spread(hueFramePixel(f, h))) /
               spread(hueFramePixel(original, h));
    };
    for (int h = 23; h < 41; ++h) EXPECT_GE(ratio(h) + 0.02, ratio(h + 1)) << h;
    for (int h = 315; h < 333; ++h) EXPECT_LE(ratio(h), ratio(h + 1) + 0.02) << h;
    EXPECT_GT(ratio(23), 0.9);
    EXPECT_LT(ratio(41), 0.05);
}

TEST(ColourBands, SelectionsWithoutColour) {
    // Class bytes 7, 0x80 and 0xFF (a negative word): keep and change grey the frame, remove
    // leaves it; grey pixels stay as they are under every band.
    for (tag_ACOLOR colour : {0x07FF0000u, 0x80FF0000u, 0xFFFFFFFFu}) {
        Frame f = hueFrame();
        const Frame original = f;
        EXPECT_EQ(PCRemoveColor(f.image(), colour), 0);
        EXPECT_EQ(f.bytes(), original.bytes());
        EXPECT_EQ(PCKeepColor(f.image(), colour), 0);
        for (int h = 0; h <= 360; ++h)
            EXPECT_EQ(hueFramePixel(f, h), cstest::grey(hueFramePixel(original, h))) << h;
        Frame g = original;
        EXPECT_EQ(PCChangeKept(g.image(), colour, 40), 0);
        EXPECT_EQ(g.bytes(), f.bytes());
        EXPECT_TRUE(g.outsideIntact());
    }
    Frame greyFrame(5, 3);
    greyFrame.fill({90, 90, 90, 17});
    const Frame before = greyFrame;
    for (int cls = 0; cls < 7; ++cls) {
        PCKeepColor(greyFrame.image(), selection(cls, 100));
        PCRemoveColor(greyFrame.image(), selection(cls, 0));
    }
    EXPECT_EQ(greyFrame.bytes(), before.bytes());
}

Px shifted(const Px& p, int shift) {
    const uint32_t word = p.b | p.g << 8 | p.r << 16 | static_cast<uint32_t>(p.a) << 24;
    const uint64_t sv = SvFromRgb(word);
    tag_HSV360 hsv{(HueFromRGB(p.r, p.g, p.b) + shift) % 360,
                   static_cast<int32_t>(sv & 0xFFFFFFFFu),
                   static_cast<int32_t>(sv >> 32) | p.a << 8};
    const uint32_t s = Hsv2Rgb360(hsv);
    return {static_cast<uint8_t>(s), static_cast<uint8_t>(s >> 8), static_cast<uint8_t>(s >> 16),
            p.a};
}

TEST(ColourBands, ChangeKeptRotatesTheKeptBand) {
    const std::vector<Rule> red = {{0, 22, Same},
                                   {23, 41, GreyW, 22, 1},
                                   {42, 314, Grey},
                                   {315, 333, ColourW, 314, 1},
                                   {334, 360, Same}};
    for (int shift : {1, 120, 359, 360}) {
        Frame f = hueFrame();
        const Frame original = f;
        EXPECT_EQ(PCChangeKept(f.image(), selection(0, 0), shift), 0);
        for (int h = 0; h <= 360; ++h) {
            const Px p = hueFramePixel(original, h);
            EXPECT_EQ(hueFramePixel(f, h), expected(red, h, p, shifted(p, shift)))
                << "shift " << shift << " hue " << h;
        }
        EXPECT_TRUE(f.outsideIntact());
    }
    // Pure red turned by 120 degrees is pure green; the hue-360 pixel (255, 0, 1) turned by
    // 360 wraps to hue 0 and stays red.
    Frame f(2, 1);
    f.set(0, 0, {0, 0, 255, 9});
    f.set(1, 0, {1, 0, 255, 10});
    ASSERT_EQ(HueFromRGB(255, 0, 1), 360);
    Frame g = f;
    PCChangeKept(f.image(), selection(0, 0), 120);
    EXPECT_EQ(f.at(0, 0), (Px{0, 255, 0, 9}));
    PCChangeKept(g.image(), selection(0, 0), 360);
    EXPECT_EQ(g.at(1, 0), (Px{0, 0, 255, 10}));
}

TEST(ColourBands, ChangeKeptRefusesShiftsOutsideATurn) {
    Frame f = hueFrame();
    const Frame original = f;
    // Shift 0 does nothing, even for a selection without colour.
    EXPECT_EQ(PCChangeKept(f.image(), 0x07000000u, 0), 0);
    EXPECT_EQ(PCChangeKept(f.image(), selection(0, 0), 0), 0);
    for (int shift : {-5, -1, 361, 1000, -2147483647 - 1, 2147483647})
        EXPECT_EQ(PCChangeKept(f.image(), selection(3, 120), shift), -1) << shift;
    EXPECT_EQ(f.bytes(), original.bytes());
}

TEST(ColourBands, ChangeAllColorRotatesEveryHue) {
    Frame f = hueFrame();
    f.set(0, 0, {0, 0, 255, 1});
    f.set(1, 0, {0, 255, 0, 2});
    f.set(2, 0, {255, 0, 0, 3});
    f.set(3, 0, {40, 40, 40, 4});
    f.set(4, 0, {200, 10, 100, 5});
    const Frame original = f;
    // Shift 0: the round trip through HSV, exact for primaries and grey.
    EXPECT_EQ(PCChangeAllColor(f.image(), 0), 0);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(f.at(x, 0), original.at(x, 0)) << x;
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 19; ++x) {
            const Px a = f.at(x, y), b = original.at(x, y);
            // Whole-degree hues move the middle channel of a saturated colour by up to
            // about 255 / 60.
            EXPECT_LE(std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}), 5)
                << x << "," << y;
            EXPECT_EQ(a.a, b.a);
        }
    // 120 degrees: red -> green -> blue -> red.
    Frame g = original;
    EXPECT_EQ(PCChangeAllColor(g.image(), 120), 0);
    EXPECT_EQ(g.at(0, 0), (Px{0, 255, 0, 1}));
    EXPECT_EQ(g.at(1, 0), (Px{255, 0, 0, 2}));
    EXPECT_EQ(g.at(2, 0), (Px{0, 0, 255, 3}));
    EXPECT_EQ(g.at(3, 0), (Px{40, 40, 40, 4}));
    // 359 is the largest shift; 360 and negative shifts are refused.
    Frame h = original;
    EXPECT_EQ(PCChangeAllColor(h.image(), 359), 0);
    EXPECT_TRUE(h.outsideIntact());
    Frame k = original;
    for (int shift : {360, -1, 100000}) EXPECT_EQ(PCChangeAllColor(k.image(), shift), -1);
    EXPECT_EQ(k.bytes(), original.bytes());
}

}  // namespace
