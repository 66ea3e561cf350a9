// The Lissajous (53) and cross-fade (56) effects: the curve's points against a direct
// reference, ratios whose curve is not finite, the fade's bytes, the id checks and their
// parameter descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "effects/geometry/LissajousFilter.h"
#include "effects/geometry/XFadeFilter.h"
#include "layouts_support.h"

namespace {

using morvane::CLissajousFilter;
using morvane::CXFadeFilter;
using namespace layouts_test;

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The source with the curve's points in white, points off the frame or not finite skipped.
Frame curveReference(const Frame& src, int w, int h, double rx, double ry) {
    Frame out = src;
    auto set = [&](double fx, double fy) {
        if (!(fx > -1 && fx < w && fy > -1 && fy < h)) return;
        const std::size_t i =
            4 * (static_cast<std::size_t>(static_cast<int>(fy)) * w + static_cast<int>(fx));
        for (int c = 0; c < 4; ++c) out[i + c] = 255;
    };
    const long n = (static_cast<long>(w) + h) * 15;
    const double cx = (w - 1) * 0.5, cy = (h - 1) * 0.5;
    const double kx = 1 / (0.999999 - rx), ky = 1 / (0.999999 - ry);
    const double pi = 3.141592653589793;
    const double sx = 2 * pi * kx / n, sy = 2 * pi * ky / n;
    set(cx, h - 1);
    for (long i = 1; i < n; ++i) set((std::sin(i * sx) + 1) * cx, (std::cos(i * sy) + 1) * cy);
    return out;
}

int whitePixels(const Frame& f) {
    int n = 0;
    for (std::size_t i = 0; i < f.size() / 4; ++i) n += pixelAt(f, i) == kWhite;
    return n;
}

TEST(Lissajous, DrawsTheCurveInWhite) {
    const int sizes[][2] = {{31, 17}, {64, 48}, {1, 1}, {1, 3}, {3, 1}, {9, 40}};
    const double ratios[][2] = {{0.5, 0.5}, {0, 0}, {0.25, 0.8}, {1, 0.3}, {0.9, 0.95}, {-2, 7}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        // A dark frame, so white pixels are the curve's.
        Frame src = noiseFrame(w, h, 21);
        for (auto& b : src) b &= 0x7F;
        for (const auto& r : ratios) {
            CLissajousFilter curve(w, h);
            const Frame got = render(curve, src, block(53, {r[0], r[1]}));
            EXPECT_EQ(firstDifference(got, curveReference(src, w, h, r[0], r[1]), w), "")
                << w << "x" << h << " ratios " << r[0] << ", " << r[1];
            EXPECT_GT(whitePixels(got), 0);
        }
    }
}

TEST(Lissajous, RatiosWithoutAFiniteCurveDrawOnlyTheFirstPoint) {
    // 1 / (0.999999 - 0.999999) is infinite, and NaN stays NaN: only the point at the
    // bottom of the middle column is drawn.
    const int w = 11, h = 7;
    Frame src = noiseFrame(w, h, 22);
    for (auto& b : src) b &= 0x7F;
    const double cases[][2] = {
        {0.999999, 0.999999}, {kNan, 0.999999}, {0.999999, kNan}, {kNan, kNan}, {kInf, 0.999999}};
    for (const auto& c : cases) {
        CLissajousFilter curve(w, h);
        const Frame got = render(curve, src, block(53, {c[0], c[1]}));
        EXPECT_EQ(firstDifference(got, curveReference(src, w, h, c[0], c[1]), w), "");
        EXPECT_EQ(pixel(got, w, 5, 6), kWhite);
        EXPECT_EQ(whitePixels(got), 1) << c[0] << ", " << c[1];
    }
    // One ratio at the pole with the other finite: the sines are NaN, no point but the first.
    CLissajousFilter curve(w, h);
    const Frame got = render(curve, src, block(53, {0.999999, 0.5}));
    EXPECT_EQ(whitePixels(got), 1);
}

TEST(Lissajous, IgnoresOtherIdsAndDescribesTheRatios) {
    CLissajousFilter curve(5, 3);
    Frame src = noiseFrame(5, 3), dst(src.size(), kUnwritten);
    for (int id : {0, 52, 54, 56}) {
        _tagEffectParams p = block(id, {0.2, 0.3});
        curve.DoEffect(src.data(), dst.data(), &p);
    }
    _tagEffectParams p = block(53, {0.2, 0.3});
    curve.DoEffect(nullptr, dst.data(), &p);
    curve.DoEffect(src.data(), nullptr, &p);
    curve.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_TRUE(untouched(dst));

    const Described presets[] = {{L"RatioX", 2, 0, 0.5, 1}, {L"RatioY", 2, 0, 0.5, 1}};
    expectDescriptions(curve, presets);
    render(curve, src, block(53, {0.2, 0.7}));
    const Described after[] = {{L"RatioX", 2, 0, 0.2, 1}, {L"RatioY", 2, 0, 0.7, 1}};
    expectDescriptions(curve, after);
}

TEST(XFade, EveryByteLosesAFraction255Over256WhateverTheFader) {
    // All 256 byte values in every channel, alpha included.
    const int w = 64, h = 4;
    Frame src(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<unsigned char>(i * 7 + i / 256);
    Frame want(src.size());
    for (std::size_t i = 0; i < src.size(); ++i)
        want[i] = static_cast<unsigned char>((src[i] * 255) >> 8);
    for (double fader : {0.8, 0.0, 0.5, 1.0, -3.0, 2.0, kNan, kInf}) {
        CXFadeFilter fade(w, h);
        EXPECT_EQ(render(fade, src, block(56, {fader})), want) << fader;
    }
    // 255 stays 254, 1 becomes 0: opaque pixels lose a step of alpha.
    Frame edge = noiseFrame(1, 1);
    edge = {0, 1, 128, 255};
    CXFadeFilter fade(1, 1);
    EXPECT_EQ(render(fade, edge, block(56, {0.3})), (Frame{0, 0, 127, 254}));
}

TEST(XFade, IgnoresOtherIdsAndDescribesTheFader) {
    CXFadeFilter fade(5, 3);
    Frame src = noiseFrame(5, 3), dst(src.size(), kUnwritten);
    for (int id : {0, 55, 57, 53}) {
        _tagEffectParams p = block(id, {0.5});
        fade.DoEffect(src.data(), dst.data(), &p);
    }
    _tagEffectParams p = block(56, {0.5});
    fade.DoEffect(nullptr, dst.data(), &p);
    fade.DoEffect(src.data(), nullptr, &p);
    fade.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_TRUE(untouched(dst));

    const Described presets[] = {{L"Fader", 2, 0, 0.8, 1}};
    expectDescriptions(fade, presets);
    render(fade, src, block(56, {0.25}));
    const Described after[] = {{L"Fader", 2, 0, 0.25, 1}};
    expectDescriptions(fade, after);
}

}  // namespace
