// Every HDR look on records it cannot use, on frames without pixels and on tiny padded
// frames: no read or write outside the pixels, and each look's alpha rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hdr_support.h"

namespace {

using namespace hdrtest;

bool isNoOp(Look fn) { return fn == HdrForNew || fn == CeHDR; }

TEST(HdrRecords, UnusableRecordsAreRefusedUntouched) {
    for (const NamedLook& l : kLooks) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(l.fn(nullptr), isNoOp(l.fn) ? 0 : -1);
        Frame f = patterned(5, 4);
        const Frame before = f;
        AME_IMAGE noBits = *f.image();
        noBits.bits = nullptr;
        AME_IMAGE shortRows = *f.image();
        shortRows.stride = 5 * 4 - 1;
        AME_IMAGE negative = *f.image();
        negative.height = -4;
        for (AME_IMAGE* rec : {&noBits, &shortRows, &negative})
            EXPECT_EQ(l.fn(rec), isNoOp(l.fn) ? 0 : -1);
        EXPECT_EQ(f.bytes(), before.bytes());
    }
}

TEST(HdrRecords, FramesWithoutPixels) {
    for (const NamedLook& l : kLooks) {
        SCOPED_TRACE(l.name);
        Frame f = patterned(3, 3);
        const Frame before = f;
        AME_IMAGE empty = *f.image();
        empty.width = 0;
        int expected = 0;
        if (l.fn == CeHDRAlogMap) expected = -3;     // no brightest level to scale by
        if (l.fn == HdrAverageLight) expected = -6;  // under 16 pixels wide
        if (l.fn == CeHDRCloud) expected = -1;       // the equalisation's own answer
        EXPECT_EQ(l.fn(&empty), expected);
        EXPECT_EQ(f.bytes(), before.bytes());
    }
}

TEST(HdrRecords, TinyAndOddFramesStayInside) {
    const int sizes[][2] = {{1, 1},   {2, 2},   {3, 1},   {1, 3},   {17, 9},
                            {15, 40}, {16, 16}, {47, 48}, {48, 48}, {35, 50}};
    for (const NamedLook& l : kLooks)
        for (const auto& s : sizes) {
            SCOPED_TRACE(std::string(l.name) + " " + std::to_string(s[0]) + "x" +
                         std::to_string(s[1]));
            for (uint32_t seed : {1u, 2u}) {
                Frame f = patterned(s[0], s[1], seed, 20);
                const int expected = (l.fn == HdrAverageLight && (s[0] < 16 || s[1] < 16)) ? -6 : 0;
                const Frame before = f;
                EXPECT_EQ(l.fn(f.image()), expected);
                EXPECT_TRUE(f.outsideIntact());
                if (expected != 0) {
                    EXPECT_EQ(f.bytes(), before.bytes());
                }
            }
        }
}

// What each look leaves in alpha, on a 64 x 64 frame (all of it inside HdrAverageLight's
// blocks, big enough for CLAHE).
TEST(HdrRecords, AlphaRulePerLook) {
    enum Rule { Kept, Luma, Fixed205 };
    const struct {
        Look fn;
        Rule rule;
    } rules[] = {
        {HdrForNew, Kept},           {CeHDR, Kept},
        {CeHDRSoft, Luma},           {HdrEasy, Luma},
        {CeHDRAlogMap, Fixed205},    {CeHDRAlogMap2, Kept},
        {CeHDRCloud, Fixed205},      {CeHDRCloud2, Fixed205},
        {HdrAverageLight, Fixed205}, {CeHDRClahe, Kept},
        {HdrCLAHEWood, Kept},        {HdrCLAHEColor, Kept},
        {HdrOverlap, Kept},          {HdrArtBorder, Kept},
        {HdrArtBorder2, Kept},       {HdrArtBorder3, Kept},
    };
    for (const auto& r : rules) {
        Frame f = picture(64, 64);
        const Frame before = f;
        ASSERT_EQ(r.fn(f.image()), 0);
        bool colourChanged = false;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const Px in = before.at(x, y), out = f.at(x, y);
                const int want = r.rule == Kept ? in.a : (r.rule == Luma ? studioLuma(in) : 205);
                ASSERT_EQ(out.a, want) << x << "," << y;
                colourChanged |= in.b != out.b || in.g != out.g || in.r != out.r;
            }
        EXPECT_EQ(colourChanged, !isNoOp(r.fn));
    }
}

}  // namespace
