// The square blur against naive references of its two paths, its radius rule and its
// handling of tiny frames and bad arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effects/blur/SquareBlur.h"
#include "plugin/reset.h"
#include "framework/zeroed_buffer.h"
#include "primitives/square_blur.h"
#include "support.h"

namespace morvane {
namespace {

using namespace blurtest;

// The frame either path should give for value v.
Frame expectedBlur(const Frame& src, int w, int h, double v) {
    const uint32_t r = SquareBlur::radiusFor(w, h, v);
    if (r <= SquareBlur::kMaxStackRadius) return stackBlurFrame(src, w, h, int(r));
    return boxReference(src, w, h, r);
}

TEST(SquareBlur, RadiusIsHalfTheLargerSideTimesSize) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const uint32_t top = std::numeric_limits<uint32_t>::max();
    struct Case {
        int w, h;
        double value;
        uint32_t r;
    } cases[] = {
        {1920, 1080, 2, 19},    {1920, 1080, 26, 249},    {1920, 1080, 27, 259},
        {1080, 1920, 27, 259},  {1920, 1080, 100, 960},   {1920, 1080, 0, 0},
        {1920, 1080, -5, 0},    {1920, 1080, nan, 0},     {1920, 1080, -inf, 0},
        {1920, 1080, inf, top}, {1920, 1080, 1e300, top}, {1, 1, 100, 0},
        {3, 1, 100, 1},         {508, 3, 99.9, 253},      {508, 3, 100, 254},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SquareBlur::radiusFor(c.w, c.h, c.value), c.r)
            << c.w << "x" << c.h << " value " << c.value;
    }
}

TEST(SquareBlur, MatchesReferenceOnEitherPath) {
    // Values from no blur to radii far past the frame, which take the box path even on
    // the smallest frames.
    const double values[] = {0, 3, 10, 40, 100, 250, 1e4, 1e9, 1e300};
    for (const Size& s : kSizes) {
        CSquareBlur fx(s.w, s.h);
        const Frame src = noiseWithAlphaShades(s.w, s.h, uint32_t(s.w * 31 + s.h));
        for (double v : values) {
            EXPECT_EQ(render(fx, src, block(17, {v})), expectedBlur(src, s.w, s.h, v))
                << s.w << "x" << s.h << " Size " << v;
        }
    }
    resetProcessStateForTests();
}

TEST(SquareBlur, LastStackRadiusAndFirstBoxRadius) {
    // 508 wide: Size 99.9 gives r = 253 (stack blur), 100 gives 254 (box mean).
    const int w = 508, h = 3;
    const Frame src = noiseWithAlphaShades(w, h, 7);
    CSquareBlur fx(w, h);
    EXPECT_EQ(render(fx, src, block(17, {99.9})), stackBlurFrame(src, w, h, 253));
    EXPECT_EQ(render(fx, src, block(17, {100})), boxReference(src, w, h, 254));
}

TEST(SquareBlur, BoxMeanOverLongFrames) {
    // r = 260 on 520 x 5 and 5 x 520 frames: boxes cut at both ends of the long side and
    // reaching past both ends of the short one; the id in the block is not read.
    for (const Size s : {Size{520, 5}, Size{5, 520}}) {
        const Frame src = noiseWithAlphaShades(s.w, s.h, 11);
        CSquareBlur fx(s.w, s.h);
        ASSERT_TRUE(fx.hasBoxTables());
        EXPECT_EQ(render(fx, src, block(0, {100})), boxReference(src, s.w, s.h, 260))
            << s.w << "x" << s.h;
    }
}

TEST(SquareBlur, SizeZeroOnlyLimitsColourToAlpha) {
    const int w = 7, h = 5;
    const Frame opaque = noiseWithAlphaShades(w, h, 3, true);
    CSquareBlur fx(w, h);
    EXPECT_EQ(render(fx, opaque, block(17, {0})), opaque);

    const Frame src = noiseWithAlphaShades(w, h, 4);
    Frame expected = src;
    for (size_t i = 0; i < expected.size(); i += 4) {
        for (int k = 0; k < 3; ++k) expected[i + k] = std::min(expected[i + k], expected[i + 3]);
    }
    EXPECT_EQ(render(fx, src, block(17, {0})), expected);
}

TEST(SquareBlur, UniformOpaqueFrameStaysUniform) {
    struct Case {
        int w, h;
        double value;  // r = 19 (stack blur) and r = 261 (box mean)
        int tolerance;
    } cases[] = {{400, 201, 9.5, 1}, {600, 301, 87, 0}};
    for (const Case& c : cases) {
        const Frame src = flatFrame(c.w, c.h, {40, 128, 251, 255});
        CSquareBlur fx(c.w, c.h);
        const Frame out = render(fx, src, block(17, {c.value}));
        int worst = 0;
        for (size_t i = 0; i < out.size(); ++i) worst = std::max(worst, std::abs(out[i] - src[i]));
        EXPECT_LE(worst, c.tolerance) << c.w << "x" << c.h;
        EXPECT_EQ(out[3], 255);
    }
}

TEST(SquareBlur, OneDirectionPerJobStep) {
    const int w = 9, h = 7, r = 2;
    const Frame src = noiseWithAlphaShades(w, h, 5);
    CSquareBlur fx(w, h);

    Frame rows = src, rowsRef = src;
    fx.stackblurJob(rows.data(), w, h, r, 1);
    for (int y = 0; y < h; ++y) stackBlurLine(&rowsRef[size_t(y) * w * 4], 4, w, r);
    EXPECT_EQ(rows, rowsRef);

    Frame cols = src, colsRef = src;
    fx.stackblurJob(cols.data(), w, h, r, 2);
    for (int x = 0; x < w; ++x) stackBlurLine(&colsRef[size_t(x) * 4], ptrdiff_t(w) * 4, h, r);
    EXPECT_EQ(cols, colsRef);

    Frame other = src;
    for (int step : {0, 3, -1}) fx.stackblurJob(other.data(), w, h, r, step);
    EXPECT_EQ(other, src);
}

TEST(SquareBlur, MissingArgumentsWriteNothing) {
    const int w = 5, h = 3;
    Frame src = noiseWithAlphaShades(w, h, 9);
    Frame dst(src.size(), kUnwritten);
    _tagEffectParams p = block(17, {50});
    CSquareBlur fx(w, h);
    fx.DoEffect(nullptr, dst.data(), &p);
    fx.DoEffect(src.data(), nullptr, &p);
    fx.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_EQ(dst, Frame(src.size(), kUnwritten));
}

TEST(SquareBlur, WideSumsGiveTheSameBoxMean) {
    // The 64-bit sums of very large frames, here on small ones against the reference.
    for (const Size s : {Size{520, 5}, Size{5, 520}, Size{7, 5}}) {
        const Frame src = noiseWithAlphaShades(s.w, s.h, 17);
        CSquareBlur fx(s.w, s.h);
        resetProcessStateForTests();
        SquareBlur::wideSumsForTests() = true;  // after the reset, which turns it off
        for (double v : {100.0, 1e9}) {
            const uint32_t r = SquareBlur::radiusFor(s.w, s.h, v);
            if (r <= SquareBlur::kMaxStackRadius) continue;
            EXPECT_EQ(render(fx, src, block(17, {v})), boxReference(src, s.w, s.h, r))
                << s.w << "x" << s.h << " Size " << v;
        }
    }
}

TEST(SquareBlur, WithoutBoxMemoryLargeRadiiCopyTheFrame) {
    const int w = 7, h = 5;
    const Frame src = noiseWithAlphaShades(w, h, 19);
    for (int failing = 1; failing <= 3; ++failing) {
        zeroedAllocationFailuresForTests() = failing;  // the sums, the widths, the reciprocals
        CSquareBlur fx(w, h);
        resetProcessStateForTests();
        EXPECT_FALSE(fx.hasBoxTables());
        EXPECT_EQ(render(fx, src, block(17, {1e6})), src);
        // The stack blur needs none of it.
        EXPECT_EQ(render(fx, src, block(17, {50})), stackBlurFrame(src, w, h, 1));
    }
}

}  // namespace
}  // namespace morvane
