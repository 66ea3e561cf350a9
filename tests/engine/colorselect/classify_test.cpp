// Hue classes, the dominant colour round a point, and greying all but the winning family.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/colorselect/colorselect.h"
#include "helpers.h"
#include "morvane/colorselect.h"
#include "framework/vector_path.h"

namespace {

using enginetest::Frame;
using enginetest::Px;

TEST(HueClasses, ClassBoundariesAndNoColour) {
    struct Case {
        int r, g, b, hue, cls;
    } const cases[] = {
        // Both sides of every class bound, walking round the saturated ring.
        {255, 47, 0, 7, 0},
        {255, 48, 0, 8, 1},
        {255, 171, 0, 28, 1},
        {255, 172, 0, 29, 2},
        {208, 255, 0, 49, 2},
        {207, 255, 0, 50, 3},
        {0, 255, 154, 110, 3},
        {0, 255, 155, 111, 4},
        {0, 149, 255, 145, 4},
        {0, 148, 255, 146, 5},
        {148, 0, 255, 195, 5},
        {149, 0, 255, 196, 6},
        {255, 0, 125, 234, 6},
        {255, 0, 124, 235, 7},
        {255, 0, 1, 255, 7},
        {255, 0, 0, 0, 0},
        // Equal maxima: R is tested before G, G before B.
        {255, 255, 0, 42, 2},
        {0, 255, 255, 127, 4},
        {255, 0, 255, 213, 6},
        // No colour: black, white, a spread of 20; a spread of 21 has a hue.
        {0, 0, 0, 512, 8},
        {255, 255, 255, 512, 8},
        {100, 120, 100, 512, 8},
        {100, 121, 100, 85, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(morvane::classHue(c.r, c.g, c.b), c.hue) << c.r << "," << c.g << "," << c.b;
        int counts[9] = {};
        EXPECT_EQ(morvane::DropPixelRGBOYCP(c.r, c.g, c.b, counts), c.cls);
        for (int k = 0; k < 9; ++k) EXPECT_EQ(counts[k], k == c.cls ? 1 : 0);
    }
}

TEST(HueClasses, WinnerJoinsBothRedsAndLosesTiesToGrey) {
    struct Case {
        std::vector<int> counts;
        int winner;
    } const cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, 7},  // nothing counted: grey
        {{2, 3, 0, 0, 0, 0, 0, 2, 0}, 0},  // 2 + 2 red over 3 orange
        {{2, 4, 0, 0, 0, 0, 0, 2, 0}, 0},  // a tie keeps the earlier family
        {{0, 1, 1, 5, 5, 0, 6, 0, 0}, 6}, {{0, 0, 0, 5, 0, 0, 0, 0, 5}, 7},  // grey wins a tie
        {{0, 0, 0, 5, 0, 0, 0, 0, 4}, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(morvane::winningClass(c.counts.data()), c.winner);
}

TEST(HueClasses, DecolorizationKeepsTheWinningRange) {
    const Px green{0, 255, 0, 11}, red{0, 0, 255, 12}, topRed{1, 0, 255, 13},
        orange{0, 100, 255, 14}, weak{100, 110, 100, 15}, cyanEdge{154, 255, 0, 16};
    auto run = [&](std::vector<int> counts) {
        Frame f(6, 1);
        f.set(0, 0, green);
        f.set(1, 0, red);
        f.set(2, 0, topRed);
        f.set(3, 0, orange);
        f.set(4, 0, weak);
        f.set(5, 0, cyanEdge);
        morvane::DoDecolorizationRGBOYCP(f.image()->bits, 6, 1, f.stride(), counts.data());
        EXPECT_TRUE(f.outsideIntact());
        return f;
    };
    using cstest::grey;
    // Green wins: its range 50..110 keeps green and (0, 255, 154) at 110; weak colours stay.
    Frame f = run({0, 0, 0, 3, 0, 0, 0, 0, 0});
    EXPECT_EQ(f.at(0, 0), green);
    EXPECT_EQ(f.at(1, 0), grey(red));
    EXPECT_EQ(f.at(2, 0), grey(topRed));
    EXPECT_EQ(f.at(3, 0), grey(orange));
    EXPECT_EQ(f.at(4, 0), weak);
    EXPECT_EQ(f.at(5, 0), cyanEdge);
    // Red wins: both of its ranges, 0..11 and 235..255, stay.
    f = run({1, 0, 0, 0, 0, 0, 0, 1, 0});
    EXPECT_EQ(f.at(0, 0), grey(green));
    EXPECT_EQ(f.at(1, 0), red);
    EXPECT_EQ(f.at(2, 0), topRed);
    EXPECT_EQ(f.at(3, 0), grey(orange));
    EXPECT_EQ(f.at(4, 0), weak);
    // No counts at all: everything grey, the weak colour too.
    f = run({0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (int x = 0; x < 6; ++x) EXPECT_EQ(f.at(x, 0).r, f.at(x, 0).b) << x;
    EXPECT_EQ(f.at(4, 0), grey(weak));
}

// The decolouring runs in vector lanes without the class hue's table of steps: on every
// colour, and on both vector paths, it keeps exactly the pixels the class hue keeps.
TEST(HueClasses, DecolorizationLanesOnEveryColour) {
    for (morvane::VectorPath path : {morvane::VectorPath::Sse2, morvane::VectorPath::Avx2}) {
        if (!morvane::vectorPathAvailable(path)) continue;
        morvane::pinVectorPathForTests(path);
        // Red (two ranges) and green winning; a frame of every (G, B) for each R.
        for (int cls : {0, 3}) {
            int counts[9] = {};
            counts[cls] = 1;
            const morvane::Ranges keep = morvane::rangesOfClass(cls);
            Frame f(256, 256);
            for (int r = 0; r < 256; ++r) {
                for (int g = 0; g < 256; ++g)
                    for (int b = 0; b < 256; ++b)
                        f.set(b, g, Px{uint8_t(b), uint8_t(g), uint8_t(r), uint8_t(b ^ g)});
                const Frame before = f;
                morvane::DoDecolorizationRGBOYCP(f.image()->bits, 256, 256, f.stride(), counts);
                for (int g = 0; g < 256; ++g)
                    for (int b = 0; b < 256; ++b) {
                        const Px p = before.at(b, g);
                        const int hue = morvane::classHue(r, g, b);
                        const bool kept = hue == morvane::kNoColourHue || keep.contains(hue);
                        ASSERT_EQ(f.at(b, g), kept ? p : cstest::grey(p))
                            << "path " << int(path) << " class " << cls << " rgb " << r << "," << g
                            << "," << b;
                    }
            }
        }
        // Grey winning, on widths around the vector widths: every pixel grey, the row
        // padding and the bytes past the frame untouched.
        for (int w : {1, 3, 4, 5, 7, 8, 9, 15, 17}) {
            Frame f(w, 3, 5);
            f.fillPattern(uint32_t(w));
            const Frame before = f;
            int none[9] = {};
            morvane::DoDecolorizationRGBOYCP(f.image()->bits, w, 3, f.stride(), none);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(f.at(x, y), cstest::grey(before.at(x, y))) << w;
            EXPECT_TRUE(f.outsideIntact()) << w;
            // And one family winning.
            Frame k = before;
            int green[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
            morvane::DoDecolorizationRGBOYCP(k.image()->bits, w, 3, k.stride(), green);
            EXPECT_TRUE(k.outsideIntact()) << w;
        }
    }
    morvane::unpinVectorPathForTests();
}

// Word of a selection for the colour p.
tag_ACOLOR word(int cls, const Px& p) {
    return static_cast<tag_ACOLOR>(cls) << 24 | p.r << 16 | p.g << 8 | p.b;
}

TEST(ColourSelected, DominantFamilyAndItsFirstPixel) {
    const Px green{10, 200, 20, 255}, green2{0, 255, 0, 255}, red{5, 5, 250, 255};
    Frame f(30, 24);
    // Left third red, the rest green; the first green pixel of the box is darker.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x) f.set(x, y, x < 10 ? red : green2);
    f.set(10, 3, green);
    const Frame original = f;
    // Box 6..23 x 3..20 (18 x 18): columns 6..9 red, 10..23 green.
    EXPECT_EQ(PCGetColorSelected(f.image(), 15, 12), word(3, green));
    // The box is clamped at the left: columns 0..8 all red.
    EXPECT_EQ(PCGetColorSelected(f.image(), -1, 12), word(0, red));
    EXPECT_EQ(f.bytes(), original.bytes());

    // Grey wins: the colour of the first pixel without a hue.
    Frame g(20, 20);
    g.fill({80, 80, 80, 255});
    g.set(0, 0, {0, 0, 255, 255});
    g.set(1, 0, {70, 72, 75, 255});
    EXPECT_EQ(PCGetColorSelected(g.image(), 5, 5), word(7, Px{70, 72, 75, 255}));

    // A point far outside gives an empty box: grey, no pixel.
    for (int p : {INT_MIN, -10, 100, INT_MAX}) {
        EXPECT_EQ(PCGetColorSelected(f.image(), p, 5), 0x07000000u) << p;
        EXPECT_EQ(PCGetColorSelected(f.image(), 5, p), 0x07000000u) << p;
    }
    // Radius 0 is an empty box too.
    EXPECT_EQ(morvane::GetColorSelected(f.image(), 5, 5, 0), 0x07000000u);
}

TEST(ColourSelected, BadRecordsAreRefused) {
    Frame f(4, 4);
    f.fill({0, 255, 0, 255});
    const Frame original = f;
    AME_IMAGE narrow = *f.image();
    narrow.stride = 15;
    AME_IMAGE shortData = *f.image();
    shortData.dataSize = f.stride() * 4 - 1;
    AME_IMAGE bits24 = *f.image();
    bits24.bitCount = 24;
    AME_IMAGE noPixels = *f.image();
    noPixels.bits = nullptr;
    AME_IMAGE* bad[] = {nullptr, &narrow, &shortData, &bits24, &noPixels};
    for (AME_IMAGE* b : bad) {
        EXPECT_EQ(PCGetColorSelected(b, 1, 1), 0x07000000u);
        EXPECT_EQ(PCKeepColor(b, 0x03000000u), -3);
        EXPECT_EQ(PCRemoveColor(b, 0x0300FF00u), -3);
        EXPECT_EQ(PCChangeAllColor(b, 10), -3);
        EXPECT_EQ(PCChangeKept(b, 0x03000000u, 10), -3);
        EXPECT_EQ(PCFocusColor(b, f.image(), 1, 1), -3);
        EXPECT_EQ(PCFocusColor(f.image(), b, 1, 1), -3);
    }
    EXPECT_EQ(f.bytes(), original.bytes());
}

}  // namespace
