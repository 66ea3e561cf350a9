// The mask effect: its own square blur inside a rectangle, the source everywhere else.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effects/blur/MaskmateFilter.h"
#include "effects/blur/SquareBlur.h"
#include "support.h"

namespace morvane {
namespace {

using namespace blurtest;

// trunc(size * value / 100), held to a range wide enough for any frame.
long long edgeOf(int size, double value) {
    if (std::isnan(value)) return 0;
    const double e = std::trunc(size * (value / 100));
    return static_cast<long long>(std::clamp(e, -1e12, 1e12));
}

// The expected frame: the blur of BlurDepth where xl <= x <= xr and yb <= y <= yt.
Frame expectedMask(const Frame& src, int w, int h, const double (&v)[5]) {
    CSquareBlur blur(w, h);
    const Frame blurred = render(blur, src, block(17, {std::isnan(v[4]) ? 0 : v[4]}));
    const long long xl = edgeOf(w, v[0]), xr = edgeOf(w, v[1]);
    const long long yt = edgeOf(h, v[2]), yb = edgeOf(h, v[3]);
    Frame out = src;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (x < xl || x > xr || y < yb || y > yt) continue;
            for (int k = 0; k < 4; ++k)
                out[size_t(y * w + x) * 4 + k] = blurred[size_t(y * w + x) * 4 + k];
        }
    }
    return out;
}

TEST(Maskmate, DefaultsBlurColumnsAndRowsThirtyToSixty) {
    const int w = 100, h = 100;
    const Frame src = noiseWithAlphaShades(w, h, 21);
    CSquareBlur blur(w, h);
    const Frame blurred = render(blur, src, block(17, {10}));
    CMaskmateFilter fx(w, h);
    const Frame out = render(fx, src, block(30, {30, 60, 60, 30, 10}));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= 30 && x <= 60 && y >= 30 && y <= 60;
            const Frame& want = inside ? blurred : src;
            for (int k = 0; k < 4; ++k) {
                const size_t i = size_t(y * w + x) * 4 + k;
                ASSERT_EQ(out[i], want[i]) << "x " << x << " y " << y << " byte " << k;
            }
        }
    }
    EXPECT_NE(blurred, src);
}

TEST(Maskmate, RectanglesOnOddFrames) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Left, Right, Top, Bottom, BlurDepth.
    const double cases[][5] = {
        {0, 100, 100, 0, 50},        // the whole frame
        {60, 30, 60, 30, 50},        // left edge past the right one: nothing blurred
        {30, 60, 30, 60, 50},        // bottom past top: nothing blurred
        {-50, 200, 300, -10, 100},   // edges beyond the frame
        {50, 50, 50, 50, 1e6},       // one pixel, box path
        {nan, inf, inf, -inf, nan},  // values that are no numbers
        {-inf, 1e300, 1e300, -1e300, -20},
    };
    for (const Size& s : kSizes) {
        CMaskmateFilter fx(s.w, s.h);
        const Frame src = noiseWithAlphaShades(s.w, s.h, uint32_t(s.w * 13 + s.h));
        for (const auto& v : cases) {
            EXPECT_EQ(render(fx, src, block(30, {v[0], v[1], v[2], v[3], v[4]})),
                      expectedMask(src, s.w, s.h, v))
                << s.w << "x" << s.h << " case " << (&v - cases);
        }
    }
}

// The rectangle's pixels come from a blur of the rectangle and what lies within its radius:
// rectangles against each edge, inside with room to spare, a row or a column thin, at
// radii from 0 to the largest stack radius and beyond (the box path), on frames whose
// sides leave partial vector groups.
TEST(Maskmate, RectanglesAwayFromTheEdgesMatchTheWholeFrameBlur) {
    const double cases[][5] = {
        {30, 60, 60, 30, 10}, {0, 40, 100, 55, 10}, {70, 100, 20, 0, 7}, {45, 46, 90, 10, 3},
        {5, 95, 51, 50, 12},  {20, 80, 80, 20, 0},  {33, 66, 66, 33, 1}, {10, 90, 90, 10, 60},
        {40, 60, 60, 40, 84}, {40, 60, 60, 40, 85}, {1, 2, 99, 98, 4},
    };
    for (const Size& s : {Size{200, 120}, Size{173, 301}, Size{67, 37}}) {
        CMaskmateFilter fx(s.w, s.h);
        const Frame src = noiseWithAlphaShades(s.w, s.h, uint32_t(s.w + s.h));
        for (const auto& v : cases) {
            ASSERT_EQ(render(fx, src, block(30, {v[0], v[1], v[2], v[3], v[4]})),
                      expectedMask(src, s.w, s.h, v))
                << s.w << "x" << s.h << " case " << (&v - cases);
        }
    }
}

TEST(Maskmate, OtherIdsAndMissingArgumentsWriteNothing) {
    const int w = 6, h = 4;
    Frame src = noiseWithAlphaShades(w, h, 3);
    CMaskmateFilter fx(w, h);
    EXPECT_EQ(render(fx, src, block(29, {0, 100, 100, 0, 50})), Frame(src.size(), kUnwritten));
    Frame dst(src.size(), kUnwritten);
    _tagEffectParams p = block(30, {0, 100, 100, 0, 50});
    fx.DoEffect(nullptr, dst.data(), &p);
    fx.DoEffect(src.data(), nullptr, &p);
    fx.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_EQ(dst, Frame(src.size(), kUnwritten));

    // A refused block stores nothing either.
    _tagEffectParamsInfo info{};
    fx.GetParamsInfo(&info, 0);
    EXPECT_EQ(info.defaultValue, 30);
}

TEST(Maskmate, ReportsTheLastValues) {
    CMaskmateFilter fx(8, 8);
    const Frame src = noiseWithAlphaShades(8, 8, 4);
    render(fx, src, block(30, {10, 20, 37, 40, 50}));
    const double want[] = {10, 20, 37, 40, 50};
    for (int i = 0; i < 5; ++i) {
        _tagEffectParamsInfo info{};
        fx.GetParamsInfo(&info, i);
        EXPECT_DOUBLE_EQ(info.defaultValue, want[i]) << "index " << i;
    }
}

}  // namespace
}  // namespace morvane
