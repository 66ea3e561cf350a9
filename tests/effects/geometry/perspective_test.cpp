// The perspective effect (48): the forward map over the copied source, checked against
// closed forms and a per-pixel reference, the vector helpers, the effect-id check, values
// outside the slider range and the parameter descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effects/geometry/PerspectiveFilter.h"
#include "flip_support.h"

namespace {

using morvane::_tagEffectParamPoint;
using morvane::CPerspectiveFilter;
using namespace flip_test;

const int kSizes[][2] = {{5, 3}, {4, 4}, {1, 1}, {1, 3}, {3, 1}, {17, 9}, {64, 48}};

Frame perspective(int w, int h, const Frame& src, std::initializer_list<double> values) {
    CPerspectiveFilter fx(w, h);
    return render(fx, src, block(48, values));
}

TEST(Perspective, PresetPointsReproduceTheFrame) {
    for (const auto& size : kSizes) {
        const int w = size[0], h = size[1];
        const Frame src = noiseFrame(w, h, 2);
        EXPECT_EQ(perspective(w, h, src, {0, 0, 100, 0, 0, 100, 100, 100}), src) << w << "x" << h;
    }
}

TEST(Perspective, EqualPointsGatherEverySourcePixelOnOnePlace) {
    for (const auto& size : kSizes) {
        const int w = size[0], h = size[1];
        const Frame src = noiseFrame(w, h, 4);
        const Frame got = perspective(w, h, src, {50, 50, 50, 50, 50, 50, 50, 50});
        // Rounded to nearest, ties to even; the last source pixel (bottom right) wins.
        const int px = static_cast<int>(std::lrint(0.5 * w)),
                  py = static_cast<int>(std::lrint(0.5 * h));
        const Frame want = expected(w, h, [&](int x, int y) {
            return x == px && y == py ? pixel(src, w, w - 1, h - 1) : pixel(src, w, x, y);
        });
        EXPECT_EQ(got, want) << w << "x" << h;
    }
}

TEST(Perspective, SwappedCornersMirrorAndHolesKeepTheSource) {
    const int w = 6, h = 5;
    const Frame src = noiseFrame(w, h, 5);
    // Left and right swapped: source column x lands on column w - x, so column 0 is a hole.
    const Frame mirrored = perspective(w, h, src, {100, 0, 0, 0, 100, 100, 0, 100});
    EXPECT_EQ(mirrored, expected(w, h, [&](int x, int y) {
                  return x >= 1 ? pixel(src, w, w - x, y) : pixel(src, w, 0, y);
              }));
    // Top and bottom swapped likewise.
    const Frame flipped = perspective(w, h, src, {0, 100, 100, 100, 0, 0, 100, 0});
    EXPECT_EQ(flipped, expected(w, h, [&](int x, int y) {
                  return y >= 1 ? pixel(src, w, x, h - y) : pixel(src, w, x, 0);
              }));
}

// The frame the effect should give, one source pixel at a time through the patch point.
Frame reference(int w, int h, const Frame& src, const double (&v)[8]) {
    Frame out = src;
    const _tagEffectParamPoint p0 = {v[0] / 100, v[1] / 100}, p1 = {v[2] / 100, v[3] / 100};
    const _tagEffectParamPoint p2 = {v[4] / 100, v[5] / 100}, p3 = {v[6] / 100, v[7] / 100};
    _tagEffectParamPoint a, b;
    morvane::sub_vec2(&a, &p1, &p0);
    morvane::sub_vec2(&b, &p3, &p2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const _tagEffectParamPoint uv = {double(x) / w, double(y) / h};
            _tagEffectParamPoint q;
            morvane::get_pixel_position(&q, &a, &b, &p0, &p2, &uv);
            const long X = std::lrint(q.x * w), Y = std::lrint(q.y * h);
            if (X >= 0 && X < w && Y >= 0 && Y < h) {
                std::memcpy(&out[4 * (Y * w + X)], &src[4 * (y * w + x)], 4);
            }
        }
    }
    return out;
}

TEST(Perspective, GeneralPatchesMatchThePerPixelForm) {
    const double patches[][8] = {
        {10, 20, 90, 5, 0, 80, 100, 100},    // a skewed quadrilateral
        {0, 0, 50, 0, 0, 50, 50, 50},        // half size: several sources per place
        {-30, 10, 130, 0, 20, 120, 80, 90},  // partly outside the frame
        {100, 100, 0, 100, 100, 0, 0, 0},    // a half turn
        {33, 47, 61, 12, 5, 95, 99, 71},
    };
    for (const auto& size : kSizes) {
        const int w = size[0], h = size[1];
        const Frame src = noiseFrame(w, h, 6);
        for (const auto& v : patches) {
            CPerspectiveFilter fx(w, h);
            const Frame got =
                render(fx, src, block(48, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}));
            EXPECT_EQ(got, reference(w, h, src, v)) << w << "x" << h << " patch " << v[0];
        }
    }
}

TEST(Perspective, PixelPositionIsTheBilinearPatchPoint) {
    const _tagEffectParamPoint a = {2, 1}, b = {-1, 4}, c = {0.5, -1}, d = {3, 2};
    const _tagEffectParamPoint uv = {0.25, 0.5};
    _tagEffectParamPoint q;
    morvane::get_pixel_position(&q, &a, &b, &c, &d, &uv);
    // A = c + u a = (1, -0.75), B = d + u b = (2.75, 3), A + (B - A) v = (1.875, 1.125).
    EXPECT_DOUBLE_EQ(q.x, 1.875);
    EXPECT_DOUBLE_EQ(q.y, 1.125);

    _tagEffectParamPoint r;
    morvane::sub_vec2(&r, &a, &b);
    EXPECT_EQ(r.x, 3);
    EXPECT_EQ(r.y, -3);
    morvane::add_vec2(&r, &a, &b);
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.y, 5);
    morvane::mul_vec2(&r, &a, -1.5);
    EXPECT_EQ(r.x, -3);
    EXPECT_EQ(r.y, -1.5);
}

TEST(Perspective, ValuesOutsideTheSliderRangeAreSafe) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& size : kSizes) {
        const int w = size[0], h = size[1];
        const Frame src = noiseFrame(w, h, 7);
        // NaN counts as 0: every point is the top-left corner, which takes the last pixel.
        EXPECT_EQ(perspective(w, h, src, {nan, nan, nan, nan, nan, nan, nan, nan}),
                  expected(w, h, [&](int x, int y) {
                      return x == 0 && y == 0 ? pixel(src, w, w - 1, h - 1) : pixel(src, w, x, y);
                  }));
        // Points far outside land nowhere: the copy stays.
        EXPECT_EQ(perspective(w, h, src, {inf, inf, inf, inf, inf, inf, inf, inf}), src);
        EXPECT_EQ(perspective(w, h, src, {-inf, 0, -inf, 0, -inf, 0, -inf, 0}), src);
        EXPECT_EQ(perspective(w, h, src, {0, 1e300, 0, 1e300, 0, 1e300, 0, 1e300}), src);
        EXPECT_EQ(perspective(w, h, src, {1e12, 0, 1e12, 0, 1e12, 100, 1e12, 100}), src);
    }
}

TEST(Perspective, OtherEffectIdsAndMissingInputsWriteNothing) {
    const int w = 5, h = 3;
    CPerspectiveFilter fx(w, h);
    Frame src = noiseFrame(w, h), dst(src.size(), kUnwritten);
    _tagEffectParams other = block(49, {50, 50, 50, 50, 50, 50, 50, 50});
    _tagEffectParams own = block(48, {50, 50, 50, 50, 50, 50, 50, 50});
    fx.DoEffect(src.data(), dst.data(), &other);
    fx.DoEffect(nullptr, dst.data(), &own);
    fx.DoEffect(src.data(), nullptr, &own);
    fx.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_EQ(dst, Frame(src.size(), kUnwritten));
    // The ignored block did not replace the points either.
    EXPECT_EQ(fx.points()[2], 1.0);
}

TEST(Perspective, DescribesEightSlidersReportingTheStoredPoints) {
    CPerspectiveFilter fx(5, 3);
    const Described presets[] = {
        {L"BottomLeftX", 0, 0, 0, 100},    {L"BottomLeftY", 0, 0, 0, 100},
        {L"BottomRightX", 0, 0, 100, 100}, {L"BottomRightY", 0, 0, 0, 100},
        {L"CenterX", 0, 0, 0, 100},        {L"CenterY", 0, 0, 100, 100},
        {L"TopX", 0, 0, 100, 100},         {L"TopY", 0, 0, 100, 100},
    };
    expectDescriptions(fx, presets);

    render(fx, noiseFrame(5, 3), block(48, {1, 2, 3, 4, 55, 66, 77, 250}));
    const Described after[] = {
        {L"BottomLeftX", 0, 0, 1, 100},  {L"BottomLeftY", 0, 0, 2, 100},
        {L"BottomRightX", 0, 0, 3, 100}, {L"BottomRightY", 0, 0, 4, 100},
        {L"CenterX", 0, 0, 55, 100},     {L"CenterY", 0, 0, 66, 100},
        {L"TopX", 0, 0, 77, 100},        {L"TopY", 0, 0, 250, 100},  // not clamped
    };
    expectDescriptions(fx, after);

    // Without its point block the effect describes nothing; its next frame makes a new one.
    fx.Uninit();
    EXPECT_EQ(fx.points(), nullptr);
    _tagEffectParamsInfo info;
    EXPECT_FALSE(describe(fx, 0, &info));
    const Frame src = noiseFrame(5, 3);
    EXPECT_EQ(render(fx, src, block(48, {0, 0, 100, 0, 0, 100, 100, 100})), src);
    fx.Init();  // a block that exists is kept
    EXPECT_EQ(fx.points()[2], 1.0);
}

}  // namespace
