// Further filter routines: emboss, blinds, colour keeping and decolouring around a point.
#include <gtest/gtest.h>

#include "engine/filters/extra.h"
#include "support/engine_frame.h"
#include "plugin/reset.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

uint8_t greyOf(Px p) { return uint8_t((76 * p.r + 150 * p.g + 29 * p.b + 255) >> 8); }

TEST(ExtraFilters, BlindsAndEmboss) {
    Instance inst(1);
    Frame f(50, 50), same(50, 50);
    f.fillPattern(1);
    same.fillPattern(1);
    inst->param1 = 0;
    ASSERT_EQ(DoFilterBlindX(f.image(), inst.get()), 0);
    ASSERT_EQ(DoFilterBlindY(f.image(), inst.get()), 0);
    EXPECT_EQ(f.bytes(), same.bytes());
    inst->param1 = 100;  // bars half a period wide: T = 2, b = 1
    ASSERT_EQ(DoFilterBlindX(f.image(), inst.get()), 0);
    for (int x = 0; x < 49; ++x) EXPECT_EQ(f.at(x, 7) == (Px{255, 255, 255, 255}), x % 2 == 0) << x;
    EXPECT_TRUE(f.outsideIntact());
    Frame narrow(24, 24), n2(24, 24);
    narrow.fillPattern(2);
    n2.fillPattern(2);
    EXPECT_EQ(DoFilterBlindX(narrow.image(), inst.get()), 0);  // no period: unchanged, no hang
    EXPECT_EQ(DoFilterBlindY(narrow.image(), inst.get()), 0);
    EXPECT_EQ(narrow.bytes(), n2.bytes());

    Frame e(9, 2), src(9, 2);
    e.fillPattern(3);
    src.fillPattern(3);
    inst->param1 = 30;  // d = 3
    ASSERT_EQ(DoFilterEmboss2(e.image(), inst.get()), 0);
    for (int x = 0; x < 9; ++x) {
        const Px p = e.at(x, 0);
        if (x <= 9 - 3 - 2) {
            const Px a = src.at(x, 0), b = src.at(x + 4, 0);
            auto clip = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            EXPECT_EQ(
                p, (Px{clip(a.b + 128 - b.b), clip(a.g + 128 - b.g), clip(a.r + 128 - b.r), a.a}))
                << x;
        } else {
            EXPECT_EQ(p, (Px{128, 128, 128, src.at(x, 0).a})) << x;
        }
    }
}

TEST(ExtraFilters, ColourKeepingAroundAPoint) {
    morvane::resetProcessStateForTests();
    Instance inst(1);
    // Left half pure red, right half pure blue; the sample disc sits in the red half.
    Frame f(80, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) f.set(x, y, x < 40 ? Px{0, 0, 255, 7} : Px{255, 0, 0, 7});
    const Frame src = f;
    inst->posX = 20;
    inst->posY = 50;
    inst->param2 = 100;  // r = 20 * 100 / 150 = 13
    for (auto routine :
         {DoFilterGetColor, DoFilterGetColor2, DoFilterGetColor3, DoFilterGetColor4}) {
        Frame g = src;
        ASSERT_EQ(routine(g.image(), inst.get()), 0);
        EXPECT_EQ(g.at(2, 2), src.at(2, 2));  // red found in the disc: kept
        const Px blue = src.at(70, 70);
        EXPECT_EQ(g.at(70, 70), (Px{greyOf(blue), greyOf(blue), greyOf(blue), 7}));  // greyed
        EXPECT_TRUE(g.outsideIntact());
    }
    // An empty disc keeps nothing.
    inst->param2 = 0;
    Frame g = src;
    ASSERT_EQ(DoFilterGetColor3(g.image(), inst.get()), 0);
    const Px red = src.at(2, 2);
    EXPECT_EQ(g.at(2, 2), (Px{greyOf(red), greyOf(red), greyOf(red), 7}));
    for (auto routine : {DoFilterDecolorizationINT, DoFilterDecolorizationINT_Opt}) {
        Frame d = src;
        ASSERT_EQ(routine(d.image(), inst.get()), 0);
        EXPECT_EQ(d.at(2, 2).b, d.at(2, 2).r);  // no sample: the frame goes grey
    }
    // Without work memory: -6, frame unchanged.
    Instance fresh(1);
    Frame h = src;
    morvane::failEngineAllocationsForTests(1);
    EXPECT_EQ(DoFilterGetColor4(h.image(), fresh.get()), AME_E_MEMORY);
    EXPECT_EQ(h.bytes(), src.bytes());
    morvane::failEngineAllocationsForTests(0);
}

TEST(ExtraFilters, TinyFramesAndExtremes) {
    morvane::resetProcessStateForTests();
    Instance inst(1);
    const int sizes[][2] = {{1, 1}, {1, 3}, {3, 1}, {7, 5}, {30, 26}};
    auto routines = {DoFilterEmboss2,
                     DoFilterBlindX,
                     DoFilterBlindY,
                     DoFilterGetColor,
                     DoFilterGetColor2,
                     DoFilterGetColor3,
                     DoFilterGetColor4,
                     DoFilterDecolorizationFL,
                     DoFilterDecolorizationINT,
                     DoFilterDecolorizationINT_Opt};
    for (const auto& s : sizes)
        for (int v : {-1000, 0, 50, 100, 100000}) {
            inst->param1 = inst->param2 = inst->posX = inst->posY = v;
            for (auto routine : routines) {
                Frame f(s[0], s[1]);
                f.fillPattern(uint32_t(v & 255));
                EXPECT_GE(routine(f.image(), inst.get()), 0);
                EXPECT_TRUE(f.outsideIntact());
            }
        }
    EXPECT_EQ(DoFilterBlindX(nullptr, inst.get()), AME_E_IMAGE);
}

}  // namespace
