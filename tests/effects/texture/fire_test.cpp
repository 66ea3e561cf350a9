// The fire effect (57): palette, hot spots, the upward spread against the column-by-column
// walk it replaces, the blend and its orientation (the fire rises from the bottom),
// parameters, and tiny or extreme inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "effects/texture/FireFilter.h"
#include "framework/random.h"
#include "plugin/reset.h"
#include "texture_support.h"

namespace {

using morvane::CFireFilter;
using texture_test::block;
using texture_test::randomFrame;

class Fire : public ::testing::Test {
protected:
    void SetUp() override {
        morvane::resetProcessStateForTests();
        morvane::seedRandom(57);
    }
};

// Fire line l of a w x h effect: buffer row h + 2 - l.
unsigned char* fireLine(CFireFilter& fx, int w, int h, int l) {
    return fx.fireBuffer() + static_cast<std::size_t>(h + 2 - l) * w;
}

// The blend of the fire buffer over src as the effect must do it: frame row y shows buffer
// row y, which is line h + 2 - y.
std::vector<unsigned char> expectedBlend(const CFireFilter& fx, CFireFilter& mutableFx, int w,
                                         int h, const std::vector<unsigned char>& src, int alpha,
                                         bool blackToo) {
    std::vector<unsigned char> out = src;
    const unsigned char* fire = mutableFx.fireBuffer();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int colour = fx.palette()[fire[static_cast<std::size_t>(y) * w + x]];
            if (colour == 0 && !blackToo) continue;
            unsigned char* p = &out[4 * (static_cast<std::size_t>(y) * w + x)];
            const int c[3] = {colour & 255, colour >> 8 & 255, colour >> 16 & 255};
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<unsigned char>((p[k] * 256 + (c[k] - p[k]) * alpha) >> 8);
        }
    return out;
}

TEST_F(Fire, PaletteRampsAndFlameCut) {
    CFireFilter fx(4, 4);
    ASSERT_TRUE(fx.InitFire());
    const int* pal = fx.palette();
    // Below the flame height all black, but for the black-to-red ramp squeezed into 25..49
    // afterwards (each entry keeps the last step landing on it).
    for (int i = 0; i < 60; ++i)
        if (i < 25 || i >= 50) {
            EXPECT_EQ(pal[i], 0) << i;
        }
    EXPECT_EQ(pal[25], 10 << 16);
    EXPECT_EQ(pal[26], 20 << 16);
    EXPECT_EQ(pal[49], 254 << 16);
    // The three ramps: the last of the three steps per entry wins.
    for (int i = 60; i < 85; ++i) EXPECT_EQ(pal[i], (3 * i + 2) << 16) << i;
    for (int i = 85; i < 170; ++i) EXPECT_EQ(pal[i], 255 << 16 | (3 * (i - 85) + 2) << 8) << i;
    for (int i = 170; i < 255; ++i) EXPECT_EQ(pal[i], 0xFFFF00 | (3 * (i - 170) + 2)) << i;
    EXPECT_EQ(pal[255], 0);

    fx.FlameHeight = 1;  // the squeezed ramp then covers 84..167
    fx.InitPallette();
    EXPECT_EQ(pal[0], 0);
    EXPECT_EQ(pal[84], 3 << 16);
    EXPECT_EQ(pal[85], 6 << 16);
    EXPECT_EQ(pal[167], 254 << 16);
    EXPECT_EQ(pal[168], 255 << 16 | 251 << 8);  // from the red-to-yellow ramp again
}

TEST_F(Fire, HotSpotsOnlyInsideTheRangeOnTheHotLine) {
    const int w = 40, h = 30;
    CFireFilter fx(w, h);
    fx.FireSourcePosX = 0.25;
    fx.FireWidthArea = 0.5;
    fx.FireSourcePosY = 50;  // line 15
    ASSERT_TRUE(fx.InitFire());
    std::mt19937 rng(1);
    for (std::size_t i = 0; i < fx.fireBufferBytes(); ++i)
        fx.fireBuffer()[i] = static_cast<unsigned char>(rng());
    ASSERT_EQ(fx.hotLine(), 15);
    fx.SetHotSpots();
    int spots = 0;
    for (int l = 0; l <= 15; ++l)
        for (int x = 0; x < w; ++x) {
            const int v = fireLine(fx, w, h, l)[x];
            if (l == 15 && v != 0) {
                EXPECT_EQ(v, 254);
                EXPECT_GT(x, 10);  // strictly right of w * posX
                EXPECT_LT(x, 30);
                ++spots;
            } else {
                EXPECT_EQ(v, 0) << "line " << l << " column " << x;
            }
        }
    EXPECT_GT(spots, 0);
    // Buffer rows 0..h - 1 are clear outside 10 <= x < 29, but for the hot line, set after
    // the clearing, whose spots reach column 29.
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            if ((x < 10 || x >= 29) && row != h + 2 - 15) {
                ASSERT_EQ(fx.fireBuffer()[row * w + x], 0) << row << ", " << x;
            }
}

TEST_F(Fire, SpreadEqualsTheColumnByColumnWalk) {
    struct Case {
        int w, h;
        double posX, width;
        int posY;
    };
    const Case cases[] = {
        {1, 5, 0, 1, 1},       {2, 4, 0, 1, 1},   {3, 3, 0, 1, 1},       {17, 9, 0, 1, 1},
        {17, 9, 0.3, 0.4, 30}, {64, 48, 0, 1, 1}, {64, 48, -1, 1.5, 20}, {33, 20, 0.9, 1, 60},
        {5, 40, 0, 1, 1},      {9, 7, 0, 1, 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " posX " << k.posX << " width "
                                        << k.width << " posY " << k.posY);
        CFireFilter fast(k.w, k.h), walk(k.w, k.h);
        for (CFireFilter* fx : {&fast, &walk}) {
            fx->FireSourcePosX = k.posX;
            fx->FireWidthArea = k.width;
            fx->FireSourcePosY = k.posY;
            ASSERT_TRUE(fx->InitFire());
        }
        // Bright random bytes so that most means pass 60, the padding included.
        std::mt19937 rng(static_cast<unsigned>(k.w * 131 + k.h));
        for (std::size_t i = 0; i < fast.fireBufferBytes() + 2; ++i)
            fast.fireBuffer()[i] = walk.fireBuffer()[i] =
                static_cast<unsigned char>(40 + rng() % 216);
        for (int round = 0; round < 2; ++round) {
            fast.MakeLines();
            // The walk: each column in turn from the hot line up, in place.
            const int first = std::max(0, static_cast<int>(k.w * k.posX));
            const int end = static_cast<int>(std::min<double>(k.w, k.w * k.posX + k.w * k.width));
            for (int x = first; x < end; ++x)
                for (int l = walk.hotLine(); l < k.h; ++l)
                    fireLine(walk, k.w, k.h, l + 1)[x] =
                        static_cast<unsigned char>(walk.Average(x, l));
            ASSERT_EQ(std::vector<unsigned char>(fast.fireBuffer(),
                                                 fast.fireBuffer() + fast.fireBufferBytes() + 2),
                      std::vector<unsigned char>(walk.fireBuffer(),
                                                 walk.fireBuffer() + walk.fireBufferBytes() + 2))
                << "round " << round;
        }
    }
}

TEST_F(Fire, FramesBlendThePaletteAndTheFireRises) {
    const int w = 32, h = 48;
    CFireFilter fx(w, h);
    const std::vector<unsigned char> src = randomFrame(w, h, 8);
    std::vector<unsigned char> dst(src.size());
    _tagEffectParams p = block(57, {0, 100, 1, 60, 150});
    int lowest = h, changed = 0;
    for (int frame = 0; frame < 12; ++frame) {
        fx.DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), &p);
        ASSERT_EQ(dst, expectedBlend(fx, fx, w, h, src, 150, false)) << "frame " << frame;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (texture_test::pixel(dst, w, x, y) != texture_test::pixel(src, w, x, y)) {
                    lowest = std::min(lowest, y);
                    ++changed;
                }
    }
    // The hot spots sit on line 0, below the frame; the flames reach into the bottom rows
    // only, and the top half never burns.
    EXPECT_GT(changed, 0);
    EXPECT_GE(lowest, h / 2);

    // FireSourcePosY counts from the bottom: at 50 the hot line 24 shows on frame row 26,
    // and nothing below it burns.
    CFireFilter mid(w, h);
    p = block(57, {0, 100, 50, 60, 255});
    for (int frame = 0; frame < 5; ++frame) {
        fx.DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), &p);
        mid.DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), &p);
        ASSERT_EQ(dst, expectedBlend(mid, mid, w, h, src, 255, false)) << "frame " << frame;
        for (int y = 27; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(texture_test::pixel(dst, w, x, y), texture_test::pixel(src, w, x, y));
    }
    int hot = 0;
    for (int x = 0; x < w; ++x) {
        if (fireLine(mid, w, h, 24)[x] != 254) continue;
        ++hot;
        // Weight 255 almost replaces the pixel by the white-hot entry 254 (FFFFFE).
        const unsigned char* px = &dst[4 * (26 * w + x)];
        EXPECT_GE(px[0], 253);
        EXPECT_EQ(px[1], 255 - (255 - src[4 * (26 * w + x) + 1] + 255) / 256);
        EXPECT_EQ(px[3], src[4 * (26 * w + x) + 3]);  // alpha kept
    }
    EXPECT_GT(hot, 0);
}

TEST_F(Fire, NoWidthOrNoWeightLeavesTheSource) {
    const int w = 24, h = 20;
    const std::vector<unsigned char> src = randomFrame(w, h, 6);
    std::vector<unsigned char> dst(src.size());
    const double blocks[][5] = {{0, 0, 1, 60, 150}, {30, 0, 10, 20, 255}, {0, 100, 1, 60, 0}};
    for (const auto& v : blocks) {
        CFireFilter fx(w, h);
        _tagEffectParams p = block(57, {v[0], v[1], v[2], v[3], v[4]});
        for (int frame = 0; frame < 20; ++frame) {
            std::fill(dst.begin(), dst.end(), 0x5A);
            fx.DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), &p);
            ASSERT_EQ(dst, src) << "frame " << frame << " width " << v[1] << " alpha " << v[4];
        }
    }
}

TEST_F(Fire, NewHotLineHeightPutsTheFireOut) {
    const int w = 16, h = 30;
    CFireFilter fx(w, h);
    std::vector<unsigned char> src = randomFrame(w, h, 2), dst(src.size());
    // A first frame at another height clears the buffer it has just allocated.
    _tagEffectParams p = block(57, {0, 100, 50, 60, 150});
    fx.DoEffect(src.data(), dst.data(), &p);
    ASSERT_NE(fx.fireBuffer(), nullptr);
    for (int frame = 0; frame < 5; ++frame) fx.DoEffect(src.data(), dst.data(), &p);
    int above = 0;
    for (int l = 16; l <= h + 2; ++l)
        for (int x = 0; x < w; ++x) above += fireLine(fx, w, h, l)[x] != 0;
    ASSERT_GT(above, 0);
    p.values[2] = 10;
    fx.DoEffect(src.data(), dst.data(), &p);
    // Only this frame's hot spots and their spread are left: nothing above line 15 + 3.
    for (int l = 19; l <= h + 2; ++l)
        for (int x = 0; x < w; ++x) EXPECT_EQ(fireLine(fx, w, h, l)[x], 0) << l << ", " << x;
    EXPECT_EQ(fx.FireSourcePosY, 10);
}

TEST_F(Fire, DescribesFiveParametersWithTheirCurrentValues) {
    CFireFilter fx(6, 4);
    texture_test::expectParams(fx, {{L"FireSourcePosX", 0, 0, 0, 100},
                                    {L"FireWidthArea", 0, 0, 100, 100},
                                    {L"FireSourcePosY", 0, 0, 1, 100},
                                    {L"FlameHeight", 0, 0, 60, 60},
                                    {L"FireAlpha", 0, 0, 150, 255}});
    std::vector<unsigned char> src = randomFrame(6, 4, 2), dst(src.size());
    _tagEffectParams p = block(57, {25, 50, 0, 1000, 200});
    fx.DoEffect(src.data(), dst.data(), &p);
    // Heights below 1 count as 1; flames above 85 as 85, the palette's limit.
    texture_test::expectParams(fx, {{L"FireSourcePosX", 0, 0, 25, 100},
                                    {L"FireWidthArea", 0, 0, 50, 100},
                                    {L"FireSourcePosY", 0, 0, 1, 100},
                                    {L"FlameHeight", 0, 0, 85, 60},
                                    {L"FireAlpha", 0, 0, 200, 255}});
}

TEST_F(Fire, RenderBlendsEveryPixelWithWeight80) {
    const int w = 10, h = 12;
    CFireFilter fx(w, h);
    std::vector<unsigned char> frame = randomFrame(w, h, 3);
    // Rows wider than the frame: the extra bytes stay as they are.
    const int pitch = w * 4 + 8;
    std::vector<unsigned> padded(static_cast<std::size_t>(pitch / 4) * h, 0xA5A5A5A5u);
    for (int y = 0; y < h; ++y)
        std::memcpy(&padded[static_cast<std::size_t>(y) * (pitch / 4)], &frame[4 * y * w], 4 * w);
    for (int i = 0; i < 4; ++i) fx.Render(padded.data(), pitch);
    fx.Render(nullptr, pitch);
    fx.Render(padded.data(), w * 4 - 1);  // too narrow: nothing
    std::vector<unsigned> once = padded;
    fx.Render(padded.data(), pitch);
    std::vector<unsigned char> before(4 * w * h), after(4 * w * h);
    for (int y = 0; y < h; ++y) {
        std::memcpy(&before[4 * y * w], &once[static_cast<std::size_t>(y) * (pitch / 4)], 4 * w);
        std::memcpy(&after[4 * y * w], &padded[static_cast<std::size_t>(y) * (pitch / 4)], 4 * w);
        EXPECT_EQ(padded[static_cast<std::size_t>(y) * (pitch / 4) + w], 0xA5A5A5A5u);
    }
    EXPECT_EQ(after, expectedBlend(fx, fx, w, h, before, 80, true));
}

TEST_F(Fire, OtherIdsAndMissingPointersWriteNothing) {
    CFireFilter fx(5, 5);
    std::vector<unsigned char> src = randomFrame(5, 5, 4), dst(src.size(), 0x5A);
    const std::vector<unsigned char> untouched = dst;
    _tagEffectParams p = block(58, {0, 100, 1, 60, 150});
    fx.DoEffect(src.data(), dst.data(), &p);
    fx.DoEffect(src.data(), dst.data(), nullptr);
    fx.DoEffect(src.data(), nullptr, &p);
    EXPECT_EQ(dst, untouched);
    EXPECT_EQ(fx.fireBuffer(), nullptr);
}

TEST_F(Fire, TinyFramesAndExtremeValuesStayInBounds) {
    const double big = std::numeric_limits<double>::max();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    const int sizes[][2] = {{1, 1}, {1, 3}, {3, 1}, {2, 2}, {64, 48}};
    const std::vector<std::vector<double>> values = {
        {0, 100, 1, 60, 150},      {0, 100, 1000, 1000, 255},
        {-100, 300, 1, 60, 150},   {50, 100, 100, 1, 255},
        {big, big, big, big, big}, {-inf, inf, -inf, inf, -inf},
        {nan, nan, nan, nan, nan}, {-1e300, 1e300, 2147483647.0, -5, 100000}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        CFireFilter fx(w, h);
        std::vector<unsigned char> src = randomFrame(w, h, 11), dst(src.size());
        for (const auto& v : values)
            for (int frame = 0; frame < 3; ++frame) {
                _tagEffectParams p = block(57, {v[0], v[1], v[2], v[3], v[4]});
                fx.DoEffect(src.data(), dst.data(), &p);
                ASSERT_LE(fx.hotLine(), h + 2);
            }
        fx.Render(reinterpret_cast<unsigned*>(dst.data()), w * 4);
    }
}

TEST_F(Fire, LeavesTheHostsRandSequenceAlone) {
    std::srand(99);
    const int expected = std::rand();
    std::srand(99);
    CFireFilter fx(12, 12);
    std::vector<unsigned char> src = randomFrame(12, 12, 1), dst(src.size());
    _tagEffectParams p = block(57, {0, 100, 1, 60, 150});
    for (int frame = 0; frame < 3; ++frame) fx.DoEffect(src.data(), dst.data(), &p);
    EXPECT_EQ(std::rand(), expected);
}

}  // namespace
