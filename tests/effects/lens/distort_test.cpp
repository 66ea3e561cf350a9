// The grid distortion: whole cells against hand-worked grids, the pass-through of the
// strips and frames that hold no whole cell, and extreme settings.
#include <gtest/gtest.h>

#include <limits>

#include "effects/lens/Distort.h"
#include "plugin/reset.h"
#include "framework/zeroed_buffer.h"
#include "lens_support.h"

namespace {

using lens_test::block;
using lens_test::codedFrame;
using lens_test::codedPixel;
using lens_test::isFramePixel;
using lens_test::pixel;
using lens_test::renderOnce;
using morvane::CDistort;

// On a 16 x 16 frame with Frequency 0 both sines are sin(1) everywhere, so the grid is
// separable: column x of every row samples column map[x], row y samples row map[y]. The
// grid columns in 16.16 are 0, 8 + 3.1415 and 16 - 0.8982 (times the amplitude for the
// displacement); each cell steps (P10 - P00) >> 3 per pixel.
const int kMapAmplitude100[16] = {0, 1, 2, 4, 5, 6, 8, 9, 11, 11, 12, 12, 13, 13, 14, 14};
// At Amplitude 300 the second grid column lies at 17.42, past the right edge.
const int kMapAmplitude300[16] = {0, 2, 4, 6, 8, 10, 13, 15, 17, 16, 16, 15, 15, 14, 14, 13};

void expectSeparable(const int (&map)[16], double amplitude) {
    const auto src = codedFrame(16, 16);
    const auto dst = renderOnce<CDistort>(16, 16, src, block(20, {amplitude, 0}));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The sample's linear index is what is bounds-checked: a column past the end
            // of a row reads the start of the next row, and an index past the frame
            // leaves the pixel as the source has it.
            const int index = map[y] * 16 + map[x];
            const uint32_t expected =
                index < 256 ? codedPixel(index % 16, index / 16) : codedPixel(x, y);
            ASSERT_EQ(pixel(dst, 16, x, y), expected) << x << "," << y;
        }
}

TEST(Distort, CellsStepBetweenTheDisplacedGridPoints) { expectSeparable(kMapAmplitude100, 100); }

TEST(Distort, SamplesPastARowEndWrapAndPastTheFrameKeepTheSource) {
    expectSeparable(kMapAmplitude300, 300);
    // For instance the top row at column 8 shows the pixel after the row's end: (1, 1).
    const auto src = codedFrame(16, 16);
    const auto dst = renderOnce<CDistort>(16, 16, src, block(20, {300, 0}));
    EXPECT_EQ(pixel(dst, 16, 8, 0), codedPixel(1, 1));
}

TEST(Distort, AmplitudeZeroCopiesTheWholeFrame) {
    // The whole cells are copied by the undisplaced grid; the last 37 % 8 columns and
    // 21 % 8 rows pass through as well rather than keeping the destination's old bytes.
    for (double frequency : {0.0, 100.0, 200.0}) {
        const auto src = codedFrame(37, 21);
        EXPECT_EQ(renderOnce<CDistort>(37, 21, src, block(20, {0, frequency})), src) << frequency;
    }
}

TEST(Distort, FramesWithoutAWholeCellPassThrough) {
    const int sizes[][2] = {{7, 7}, {1, 1}, {1, 3}, {3, 1}, {8, 7}, {7, 8}, {200, 1}, {1, 64}};
    for (const auto& s : sizes) {
        const auto src = codedFrame(s[0], s[1]);
        EXPECT_EQ(renderOnce<CDistort>(s[0], s[1], src, block(20, {300, 200})), src)
            << s[0] << "x" << s[1];
    }
}

TEST(Distort, StrongAndNonFiniteSettingsKeepStripsAndReadOnlyTheFrame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double settings[][2] = {{300, 200}, {1e300, 1e300}, {inf, inf},
                                  {nan, nan}, {-1e9, 7},      {-300, -200}};
    const int w = 37, h = 21;
    for (const auto& s : settings) {
        const auto src = codedFrame(w, h);
        const auto dst = renderOnce<CDistort>(w, h, src, block(20, {s[0], s[1]}));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = pixel(dst, w, x, y);
                ASSERT_TRUE(isFramePixel(v, w, h)) << x << "," << y << " A=" << s[0];
                if (x >= 32 || y >= 16) {
                    ASSERT_EQ(v, codedPixel(x, y)) << x << "," << y;
                }
            }
        // The top-left grid point never moves.
        EXPECT_EQ(pixel(dst, w, 0, 0), codedPixel(0, 0)) << s[0];
    }
}

TEST(Distort, StoresTheFrameValuesAndReportsThemInPercent) {
    CDistort fx(24, 16);
    auto src = codedFrame(24, 16), dst = src;
    _tagEffectParams p = block(20, {250, 120});
    fx.DoEffect(src.data(), dst.data(), &p);
    EXPECT_DOUBLE_EQ(fx.amplitude, 2.5);
    EXPECT_DOUBLE_EQ(fx.frequency, 1.2);
    _tagEffectParamsInfo info{};
    fx.GetParamsInfo(&info, 0);
    EXPECT_DOUBLE_EQ(info.defaultValue, 250.0);
    fx.GetParamsInfo(&info, 1);
    EXPECT_DOUBLE_EQ(info.defaultValue, 120.0);
    p = block(20, {std::numeric_limits<double>::quiet_NaN(), 0});
    fx.DoEffect(src.data(), dst.data(), &p);
    EXPECT_EQ(fx.amplitude, 0.0);
}

TEST(Distort, WithoutGridMemoryTheFramePassesThroughUntilItIsHad) {
    morvane::resetProcessStateForTests();
    // Both the allocation at construction and the retry on the first frame fail.
    morvane::zeroedAllocationFailuresForTests() = 2;
    CDistort fx(32, 24);
    const auto src = codedFrame(32, 24);
    auto in = src;
    std::vector<unsigned char> dst(src.size(), 0x5A);
    _tagEffectParams p = block(20, {300, 200});
    fx.DoEffect(in.data(), dst.data(), &p);
    EXPECT_EQ(dst, src);
    // The next frame gets its grid and is distorted.
    fx.DoEffect(in.data(), dst.data(), &p);
    EXPECT_NE(dst, src);
    morvane::resetProcessStateForTests();
}

}  // namespace
