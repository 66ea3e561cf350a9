// Focus colour: the mask placed at a point, the disc with its faded ring, and the merge
// that runs the mask version.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/colorselect/colorselect.h"
#include "engine/merges/dispatch.h"
#include "helpers.h"
#include "morvane/colorselect.h"

namespace {

using cstest::grey;
using cstest::luma;
using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

Px masked(const Px& p, int m) {
    const int y = luma(p) * (256 - m);
    auto ch = [&](int c) { return static_cast<uint8_t>((c * m + y) >> 8); };
    return {ch(p.b), ch(p.g), ch(p.r), p.a};
}

TEST(FocusColour, MaskIsCentredOnThePointAndReadBottomToTop) {
    Frame f(7, 5);
    f.fillPattern(3);
    const Frame original = f;
    // 4 x 6 mask: half sizes 2 and 3, a distinct B byte per pixel, other bytes noise.
    Frame mask(4, 6, 20);
    mask.fillPattern(9);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            mask.pixelPtr(x, y)[0] = static_cast<uint8_t>(40 * y + 10 * x + 5);
    const Frame maskBefore = mask;
    ASSERT_EQ(PCFocusColor(f.image(), mask.image(), 3, 2), 0);
    // Window: columns 2..4, rows 0..4; mask column x - 2, mask row 4 - y.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const Px p = original.at(x, y);
            const Px want = x >= 2 && x <= 4 ? masked(p, 40 * (4 - y) + 10 * (x - 2) + 5) : grey(p);
            EXPECT_EQ(f.at(x, y), want) << x << "," << y;
        }
    EXPECT_TRUE(f.outsideIntact());
    EXPECT_EQ(mask.bytes(), maskBefore.bytes());
}

TEST(FocusColour, ThinMasksAndFarPointsGreyEverything) {
    Frame f(9, 6);
    f.fillPattern(4);
    const Frame original = f;
    Frame allGrey = original;
    morvane::MakeAllGray(allGrey.image());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(allGrey.at(x, y), grey(original.at(x, y)));

    struct Case {
        int mw, mh, px, py;
    } const cases[] = {
        {1, 40, 4, 3},      {40, 1, 4, 3}, {3, 1, 4, 3},  // a half size of 0 leaves no window
        {9, 6, -20, 3},     {9, 6, 4, 60}, {9, 6, INT_MIN, INT_MIN},
        {9, 6, INT_MAX, 2},
    };
    for (const Case& c : cases) {
        Frame g = original;
        Frame mask(c.mw, c.mh);
        mask.fill({255, 255, 255, 255});
        EXPECT_EQ(PCFocusColor(g.image(), mask.image(), c.px, c.py), 0);
        EXPECT_EQ(g.bytes(), allGrey.bytes()) << c.mw << "x" << c.mh << " at " << c.px;
    }
    // A white mask much larger than the frame keeps every colour.
    Frame g = original;
    Frame big(40, 40);
    big.fill({255, 0, 0, 0});
    EXPECT_EQ(PCFocusColor(g.image(), big.image(), 0, 0), 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(g.at(x, y), masked(original.at(x, y), 255));
}

TEST(FocusColour, MergeRunsTheMaskAtThePositionInPercent) {
    Instance inst(2201);
    ASSERT_EQ(inst.status(), 0);
    Frame frame(10, 8);
    frame.fillPattern(6);
    Frame picture(10, 8, 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            picture.set(x, y, {static_cast<uint8_t>(25 * x + 3 * y), 0, 0, 255});
    const Frame original = frame;
    struct Case {
        int posX, posY, x, y;
    } const cases[] = {{50, 50, 5, 4}, {0, 100, 0, 8}, {33, 66, 3, 5}, {INT_MAX, -7, INT_MAX, 0}};
    for (const Case& c : cases) {
        inst->posX = c.posX;
        inst->posY = c.posY;
        frame = original;
        ASSERT_EQ(ExcuteAmEffect(inst.get(), frame.image(), picture.image()), 0);
        Frame direct = original;
        ASSERT_EQ(PCFocusColor(direct.image(), picture.image(), c.x, c.y), 0);
        EXPECT_EQ(frame.bytes(), direct.bytes()) << c.posX << "," << c.posY;
        EXPECT_TRUE(frame.outsideIntact());
    }
    // At the centre the window is columns 1..9 and rows 1..7; column 0 and row 0 are grey.
    inst->posX = 50;
    inst->posY = 50;
    frame = original;
    ExcuteAmEffect(inst.get(), frame.image(), picture.image());
    EXPECT_EQ(frame.at(0, 3), grey(original.at(0, 3)));
    EXPECT_EQ(frame.at(4, 0), grey(original.at(4, 0)));
    // Mask column 4 + (x - 5), mask row 3 - (y - 4).
    EXPECT_EQ(frame.at(7, 2), masked(original.at(7, 2), 25 * 6 + 3 * 5));
    EXPECT_EQ(frame.at(1, 7), masked(original.at(1, 7), 25 * 0 + 3 * 0));
    // Without a picture the merge refuses the frame.
    frame = original;
    EXPECT_EQ(ExcuteAmEffect(inst.get(), frame.image(), nullptr), -3);
    EXPECT_EQ(frame.bytes(), original.bytes());
}

TEST(FocusColour, DiscWithFadedRing) {
    for (int level : {0, 2, 4, 5, 7}) {
        const int L = (int[]){0, 4, 8, 16, 32, 64, 128, 256}[level];
        const int s = (int[]){0, 2, 3, 4, 5, 6, 7, 8}[level];
        const int r = 2, px = 12, py = 9, r2 = r + L;
        Frame f(25, 21);
        f.fillPattern(static_cast<uint32_t>(level + 1));
        const Frame original = f;
        ASSERT_EQ(morvane::FocusColor_Cal(f.image(), px, py, r, level), 0);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 25; ++x) {
                const Px p = original.at(x, y);
                const int dx = x - px, dy = y - py, d2 = dx * dx + dy * dy;
                Px want = p;
                if (std::abs(dx) >= r2 || std::abs(dy) >= r2 || d2 >= r2 * r2) {
                    want = grey(p);
                } else if (d2 > r * r) {
                    auto ch = [&](int c) {
                        const int v = (luma(p) * (L - 20) + c * 20) >> s;
                        return static_cast<uint8_t>(std::min(std::max(v, 0), 255));
                    };
                    want = {ch(p.b), ch(p.g), ch(p.r), p.a};
                }
                EXPECT_EQ(f.at(x, y), want) << "level " << level << " at " << x << "," << y;
            }
        EXPECT_TRUE(f.outsideIntact());
    }
    // Levels index two 8-entry tables: others are refused untouched.
    Frame f(5, 5);
    f.fillPattern(2);
    const Frame original = f;
    for (int level : {-1, 8, INT_MAX})
        EXPECT_EQ(morvane::FocusColor_Cal(f.image(), 2, 2, 1, level), -1);
    EXPECT_EQ(f.bytes(), original.bytes());
    // A point far away and huge radii stay in 64 bits.
    EXPECT_EQ(morvane::FocusColor_Cal(f.image(), INT_MAX, INT_MIN, INT_MAX, 7), 0);
    EXPECT_EQ(morvane::FocusColor_Cal(f.image(), 2, 2, INT_MIN, 7), 0);
}

}  // namespace
