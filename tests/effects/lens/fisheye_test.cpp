// The single and the double fisheye: pixels against hand-worked positions, the pass-through
// cases, and positions that the lens formulas send past the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effects/lens/DoubleFisheye.h"
#include "effects/lens/FishEye.h"
#include "lens_support.h"

namespace {

using lens_test::block;
using lens_test::codedFrame;
using lens_test::codedPixel;
using lens_test::isFramePixel;
using lens_test::pixel;
using lens_test::renderOnce;
using morvane::CDoubleFisheye;
using morvane::CFishEye;

struct Mapping {
    int x, y;    // destination pixel
    int sx, sy;  // source pixel it shows
};

TEST(FishEye, PullsPixelsInsideTheDiscTowardTheCentre) {
    // 101 x 101 at X = Y = 50: centre (50, 50); radius 10. (The centre is limited to the
    // frame size in pixels, so narrower frames cannot take X = 50.)
    const int w = 101, h = 101;
    const auto src = codedFrame(w, h);
    const auto dst = renderOnce<CFishEye>(w, h, src, block(68, {50, 50, 10}));
    const Mapping cases[] = {
        {50, 50, 50, 50},                    // the centre shows itself
        {54, 50, 51, 50},                    // distance 4, ratio 0.4: 50 + 1.6
        {46, 50, 48, 50},                    // 50 - 1.6 truncates toward the centre
        {50, 54, 50, 51}, {57, 54, 55, 53},  // distance sqrt(65) truncated to 8: ratio 0.8
        {60, 50, 60, 50},                    // on the rim: ratio exactly 1
        {0, 0, 0, 0},                        // outside the disc: passes through
        {60, 60, 60, 60},
    };
    for (const Mapping& m : cases)
        EXPECT_EQ(pixel(dst, w, m.x, m.y), codedPixel(m.sx, m.sy)) << m.x << "," << m.y;
}

TEST(FishEye, MatchesAPlainPerPixelEvaluation) {
    // The formula pixel by pixel, with no skipping of rows or row ends outside the disc.
    const int w = 120, h = 101;
    const auto src = codedFrame(w, h);
    const int settings[][3] = {{50, 50, 10}, {0, 0, 100},   {100, 100, 37},
                               {33, 71, 1},  {100, 0, 100}, {50, 50, 100}};
    for (const auto& s : settings) {
        const auto dst =
            renderOnce<CFishEye>(w, h, src, block(68, {double(s[0]), double(s[1]), double(s[2])}));
        const int cx = static_cast<int>(w * s[0] / 100.0), cy = static_cast<int>(h * s[1] / 100.0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int dx = x - cx, dy = y - cy;
                const float d = static_cast<float>(static_cast<int>(std::sqrt(dx * dx + dy * dy))) /
                                static_cast<float>(s[2]);
                int sx = x, sy = y;
                if (d <= 1.0f) {
                    sx = static_cast<int>(static_cast<float>(dx) * d + cx);
                    sy = static_cast<int>(d * static_cast<float>(dy) + cy);
                    sx = sx < w - 1 ? sx : w - 1;
                    sy = sy < h - 1 ? sy : h - 1;
                }
                ASSERT_EQ(pixel(dst, w, x, y), codedPixel(sx, sy))
                    << x << "," << y << " settings " << s[0] << " " << s[1] << " " << s[2];
            }
    }
}

TEST(FishEye, SmallFramesLimitTheCentreToTheirSizeInPixels) {
    // 21 x 11 at X = Y = 50: X is limited to 21 and Y to 11, so the centre is
    // (21 * 21 / 100, 11 * 11 / 100) = (4, 1).
    const int w = 21, h = 11;
    const auto src = codedFrame(w, h);
    const auto dst = renderOnce<CFishEye>(w, h, src, block(68, {50, 50, 5}));
    EXPECT_EQ(pixel(dst, w, 4, 1), codedPixel(4, 1));
    EXPECT_EQ(pixel(dst, w, 8, 1), codedPixel(7, 1));  // ratio 0.8: 4 + 3.2
}

TEST(FishEye, StoresTheFrameValuesWithTheCentreLimitedToTheFrame) {
    CFishEye fx(40, 20);
    const auto src = codedFrame(40, 20);
    auto in = src, dst = src;
    _tagEffectParams p = block(68, {30.7, 12, 55});
    fx.DoEffect(in.data(), dst.data(), &p);
    EXPECT_EQ(fx.X, 30);
    EXPECT_EQ(fx.Y, 12);
    EXPECT_EQ(fx.Radius, 55);
    p = block(68, {-4, 150, std::numeric_limits<double>::quiet_NaN()});
    fx.DoEffect(in.data(), dst.data(), &p);
    EXPECT_EQ(fx.X, 0);
    EXPECT_EQ(fx.Y, 20);  // the frame height, not 100
    EXPECT_EQ(fx.Radius, 0);
    _tagEffectParamsInfo info{};
    fx.GetParamsInfo(&info, 1);
    EXPECT_EQ(info.defaultValue, 20.0);
}

TEST(FishEye, RadiusZeroCopiesTheFrame) {
    const auto src = codedFrame(17, 9);
    EXPECT_EQ(renderOnce<CFishEye>(17, 9, src, block(68, {50, 50, 0})), src);
}

TEST(FishEye, WildSettingsOnlyReadPixelsOfTheFrame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A centre beyond the frame (X above 100 on a wide frame), negative radii and non-finite
    // values send the literal positions anywhere; each must still be a pixel of the frame.
    const double settings[][3] = {{150, 50, 100}, {200, 200, 60},   {50, 50, -5},
                                  {150, 0, -1},   {nan, nan, nan},  {inf, -inf, inf},
                                  {0, 100, 1e12}, {100, 100, -1e12}};
    const int sizes[][2] = {{200, 3}, {3, 200}, {150, 120}, {1, 1}, {1, 3}, {3, 1}};
    for (const auto& s : settings) {
        for (const auto& size : sizes) {
            const int w = size[0], h = size[1];
            const auto src = codedFrame(w, h);
            const auto dst = renderOnce<CFishEye>(w, h, src, block(68, {s[0], s[1], s[2]}));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_TRUE(isFramePixel(pixel(dst, w, x, y), w, h))
                        << w << "x" << h << " at " << x << "," << y << " X=" << s[0]
                        << " R=" << s[2];
        }
    }
}

TEST(FishEye, NegativeRadiusKeepsTheCentreAndClampsToTheFrame) {
    // With a negative radius every ratio is negative, so every pixel is "inside" and is
    // mirrored through the centre; positions past the frame are held at its edge.
    const int w = 101, h = 101;
    const auto src = codedFrame(w, h);
    const auto dst = renderOnce<CFishEye>(w, h, src, block(68, {50, 50, -5}));
    const Mapping cases[] = {
        {50, 50, 50, 50}, {52, 50, 49, 50},  // distance 2, ratio -0.4: 50 - 0.8
        {60, 50, 30, 50},                    // distance 10, ratio -2: 50 - 20
        {100, 50, 0, 50},                    // 50 - 500, held at column 0
        {0, 50, 100, 50},                    // 50 + 500, held at column 100
        {50, 100, 50, 0},
    };
    for (const Mapping& m : cases)
        EXPECT_EQ(pixel(dst, w, m.x, m.y), codedPixel(m.sx, m.sy)) << m.x << "," << m.y;
}

TEST(DoubleFisheye, TwoEdgeLensesPullTowardTheirEdges) {
    // 20 x 9 at Size 100: radius 10, lenses centred at columns 0 and 20 on row 5.
    const int w = 20, h = 9;
    const auto src = codedFrame(w, h);
    const auto dst = renderOnce<CDoubleFisheye>(w, h, src, block(70, {100}));
    const Mapping cases[] = {
        {0, 5, 0, 5},    // the left lens centre
        {5, 5, 1, 5},    // ratio 0.25: 5 * 0.25 + 0.5 = 1.75
        {3, 2, 1, 4},    // ratio 0.18: column 1.04, row -0.54 + 5.5
        {15, 5, 19, 5},  // right lens: -1.25 + 20.5 = 19.25
        {10, 5, 10, 5},  // the rim of the left lens: ratio 1
        {19, 5, 19, 5},  // column 20.49 is held in the frame, not wrapped to row 6
        {10, 0, 10, 0},  // outside both lenses
    };
    for (const Mapping& m : cases)
        EXPECT_EQ(pixel(dst, w, m.x, m.y), codedPixel(m.sx, m.sy)) << m.x << "," << m.y;
}

TEST(DoubleFisheye, MatchesAPlainPerPixelEvaluation) {
    // Both lens tests in double for every pixel, with no skipping of rows outside them.
    const int w = 64, h = 37;
    const auto src = codedFrame(w, h);
    for (int size : {1, 13, 50, 77, 100}) {
        const auto dst = renderOnce<CDoubleFisheye>(w, h, src, block(70, {double(size)}));
        const int r = static_cast<int>(w * size / 200.0), cy = (h + 1) / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int dy = y - cy;
                double d2 = double(x * x + dy * dy) / double(r * r);
                double sx = -1, sy = 0;
                if (d2 <= 1) {
                    sx = x * d2 + 0.5;
                } else {
                    d2 = double((x - w) * (x - w) + dy * dy) / double(r * r);
                    if (d2 <= 1) sx = (x - w) * d2 + w + 0.5;
                }
                int col = x, line = y;
                if (sx >= 0) {
                    sy = dy * d2 + cy + 0.5;
                    col = static_cast<int>(sx) < w - 1 ? static_cast<int>(sx) : w - 1;
                    line = static_cast<int>(sy) < h - 1 ? static_cast<int>(sy) : h - 1;
                }
                ASSERT_EQ(pixel(dst, w, x, y), codedPixel(col, line))
                    << x << "," << y << " size " << size;
            }
    }
}

TEST(DoubleFisheye, SizeZeroCopiesTheFrame) {
    const auto src = codedFrame(17, 9);
    EXPECT_EQ(renderOnce<CDoubleFisheye>(17, 9, src, block(70, {0})), src);
    // A frame too narrow for a radius of one pixel at the given size: also a copy.
    const auto narrow = codedFrame(3, 5);
    EXPECT_EQ(renderOnce<CDoubleFisheye>(3, 5, narrow, block(70, {50})), narrow);
}

TEST(DoubleFisheye, LowFramesReadNothingOutsideTheirRows) {
    // On frames of one to four rows the right lens reaches column w and the middle row can
    // be row h; every pixel must still come from inside its frame.
    for (int h = 1; h <= 4; ++h) {
        for (int w : {1, 2, 3, 8, 31}) {
            const auto src = codedFrame(w, h);
            const auto dst = renderOnce<CDoubleFisheye>(w, h, src, block(70, {100}));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_TRUE(isFramePixel(pixel(dst, w, x, y), w, h))
                        << w << "x" << h << " at " << x << "," << y;
        }
    }
    // 8 x 1: row (h + 1) / 2 = 1 lies below the frame; the samples stay on row 0, and the
    // last column shows itself rather than the pixel after the frame.
    const auto src = codedFrame(8, 1);
    const auto dst = renderOnce<CDoubleFisheye>(8, 1, src, block(70, {100}));
    EXPECT_EQ(pixel(dst, 8, 7, 0), codedPixel(7, 0));
    EXPECT_EQ(pixel(dst, 8, 0, 0), codedPixel(0, 0));
}

TEST(DoubleFisheye, StoresTheSizeLimitedToAHundred) {
    CDoubleFisheye fx(16, 8);
    auto src = codedFrame(16, 8), dst = src;
    const double values[][2] = {
        {37.9, 37}, {250, 100}, {-3, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& v : values) {
        _tagEffectParams p = block(70, {v[0]});
        fx.DoEffect(src.data(), dst.data(), &p);
        EXPECT_EQ(fx.Size, static_cast<int>(v[1])) << v[0];
        _tagEffectParamsInfo info{};
        fx.GetParamsInfo(&info, 0);
        EXPECT_EQ(info.defaultValue, v[1]);
    }
}

}  // namespace
