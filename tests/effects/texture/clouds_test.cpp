// The clouds effect (58): its curve, the noise layers, the scroll and the composite against
// a plain per-pixel reference, parameter switches, and tiny or extreme inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "effects/texture/CloudsFilter.h"
#include "framework/random.h"
#include "plugin/reset.h"
#include "texture_support.h"

namespace {

using morvane::CCloudsFilter;
using texture_test::block;
using texture_test::randomFrame;

class Clouds : public ::testing::Test {
protected:
    void SetUp() override {
        morvane::resetProcessStateForTests();
        morvane::seedRandom(58);
    }
};

// The frame the effect should have made from its current layers, offsets and curve.
std::vector<unsigned char> expectedFrame(const CCloudsFilter& fx, int w, int h,
                                         const std::vector<unsigned char>& src,
                                         const unsigned char* curve, bool colour) {
    std::vector<unsigned char> out = src;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int i = 0; i < 3; ++i)
                sum += fx.layer(i)[(fx.offsetX(i) + x) % w + ((fx.offsetY(i) + y) % h) * w];
            const int c = curve[sum / 3];
            if (c == 0) continue;
            unsigned char* p = &out[4 * (static_cast<std::size_t>(y) * w + x)];
            if (colour) {
                p[0] = 255, p[1] = p[2] = static_cast<unsigned char>(c);
            } else {
                p[0] = p[1] = p[2] = static_cast<unsigned char>(std::min(c + 50, 255));
            }
            p[3] = 255;
        }
    return out;
}

std::vector<int> layerCopy(const CCloudsFilter& fx, int i, int w, int h) {
    return std::vector<int>(fx.layer(i), fx.layer(i) + static_cast<std::size_t>(w) * h);
}

TEST_F(Clouds, CurvesKeepOnlyEntriesFrom100) {
    CCloudsFilter fx(4, 4);
    const unsigned char* c = fx.curve();
    // Exponential: zero up to 156, then 101 and rising to 254.
    for (int i = 0; i <= 156; ++i) EXPECT_EQ(c[i], 0) << i;
    EXPECT_EQ(c[157], 101);
    EXPECT_EQ(c[158], 104);
    EXPECT_EQ(c[200], 206);
    EXPECT_EQ(c[255], 254);
    for (int i = 158; i < 256; ++i) EXPECT_GE(c[i], c[i - 1]) << i;
    EXPECT_NEAR(CCloudsFilter::CloudExpCurve(0.475), 1.0, 1e-12);
    EXPECT_EQ(CCloudsFilter::CloudExpCurve(0.0), 0.0);

    fx.SetExponentialClouds(true);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(c[i], i < 100 ? 0 : i) << i;
}

TEST_F(Clouds, NoiseGridLeavesOddCellsEmptyAndIsTransposed) {
    // At 256 x 256 every layer pixel is one grid cell: (x, y) shows grid[x][y].
    CCloudsFilter fx(256, 256);
    fx.Density = 10;
    std::vector<int> layer(256 * 256, -1);
    morvane::seedRandom(7);
    fx.GeneratePlasma(layer.data());
    int nonZero = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int v = layer[y * 256 + x];
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 255);
            if ((x | y) & 1) {
                EXPECT_EQ(v, 0) << x << ", " << y;  // the passes stop at step 4
            } else {
                nonZero += v != 0;
            }
        }
    EXPECT_GT(nonZero, 256 * 256 / 8);

    // The same draws give the same grid; a 128 x 64 layer samples every second column
    // and every fourth row of it, with the frame's column as the grid's first index.
    CCloudsFilter small(128, 64);
    small.Density = 10;
    std::vector<int> sampled(128 * 64, -1);
    morvane::seedRandom(7);
    small.GeneratePlasma(sampled.data());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(sampled[y * 128 + x], layer[(4 * y) * 256 + 2 * x]) << x << ", " << y;

    // Density 0 draws no noise at all.
    fx.Density = 0;
    fx.GeneratePlasma(layer.data());
    for (int v : layer) ASSERT_EQ(v, 0);
}

TEST_F(Clouds, RandomValueStaysInByteRange) {
    for (int i = 0; i < 200; ++i) {
        const int v = CCloudsFilter::GetRandomValue(128, 100);
        EXPECT_GE(v, 78);
        EXPECT_LE(v, 177);
    }
    for (int i = 0; i < 50; ++i) {
        const int v = CCloudsFilter::GetRandomValue(250, std::numeric_limits<int>::max());
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 255);
    }
}

TEST_F(Clouds, FramesMatchTheLayersScrolledAndCurved) {
    struct Case {
        int w, h;
        double density, interactive, speed, colour;
    };
    const Case cases[] = {
        {37, 23, 3, 0, 7, 0},      // steps 7, 3, 2
        {37, 23, 10, 1, 4, 1},     // linear curve, coloured clouds
        {16, 9, 6, 1, -50, 0},     // a step beyond the width backwards
        {5, 3, 10, 0.5, 1e12, 1},  // a step beyond the int range
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " speed " << k.speed);
        CCloudsFilter fx(k.w, k.h);
        const std::vector<unsigned char> src = randomFrame(k.w, k.h, 3);
        std::vector<unsigned char> dst(src.size());
        _tagEffectParams p = block(58, {k.density, k.interactive, k.speed, k.colour});
        CCloudsFilter linear(1, 1);
        linear.SetExponentialClouds(true);
        const unsigned char* curve = k.interactive != 0 ? linear.curve() : fx.curve();
        for (int frame = 0; frame < 4; ++frame) {
            fx.DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), &p);
            for (int i = 0; i < 3; ++i) {
                ASSERT_GE(fx.offsetX(i), 0);
                ASSERT_LT(fx.offsetX(i), k.w);
                ASSERT_GE(fx.offsetY(i), 0);
                ASSERT_LT(fx.offsetY(i), k.h);
            }
            ASSERT_EQ(dst, expectedFrame(fx, k.w, k.h, src, curve, k.colour != 0))
                << "frame " << frame;
        }
    }
}

TEST_F(Clouds, SpeedMovesLayersAtAWholeHalfAndThird) {
    const int w = 24, h = 20;
    const std::vector<unsigned char> src = randomFrame(w, h, 5);
    std::vector<unsigned char> first(src.size()), second(src.size());
    CCloudsFilter still(w, h);
    _tagEffectParams p = block(58, {10, 1, 0, 0});
    still.DoEffect(const_cast<unsigned char*>(src.data()), first.data(), &p);
    still.DoEffect(const_cast<unsigned char*>(src.data()), second.data(), &p);
    EXPECT_EQ(first, second);  // Speed 0: the clouds stand still
    EXPECT_NE(first, src);     // ... and there are clouds

    CCloudsFilter fx(w, h);
    p = block(58, {10, 1, 1, 0});
    fx.DoEffect(const_cast<unsigned char*>(src.data()), first.data(), &p);
    const std::vector<int> layers[3] = {layerCopy(fx, 0, w, h), layerCopy(fx, 1, w, h),
                                        layerCopy(fx, 2, w, h)};
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(fx.offsetX(0), frame % w);
        EXPECT_EQ(fx.offsetY(0), frame % h);
        for (int i = 1; i < 3; ++i) {
            EXPECT_EQ(fx.offsetX(i), 0);  // 1/2 and 1/3 are 0
            EXPECT_EQ(fx.offsetY(i), 0);
        }
        fx.DoEffect(const_cast<unsigned char*>(src.data()), first.data(), &p);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(layerCopy(fx, i, w, h), layers[i]);  // kept
}

TEST_F(Clouds, DensityChangeDrawsNewLayersAndZeroShowsTheSource) {
    const int w = 20, h = 12;
    const std::vector<unsigned char> src = randomFrame(w, h, 9);
    std::vector<unsigned char> dst(src.size());
    CCloudsFilter fx(w, h);
    _tagEffectParams p = block(58, {5, 1, 2, 0});
    fx.DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), &p);
    const std::vector<int> before = layerCopy(fx, 0, w, h);
    fx.DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), &p);
    EXPECT_EQ(layerCopy(fx, 0, w, h), before);
    p.values[0] = 8;
    fx.DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), &p);
    EXPECT_NE(layerCopy(fx, 0, w, h), before);

    // Density 0: flat layers of 0, no cloud anywhere, whatever the curve.
    p = block(58, {0, 1, 3, 1});
    for (int frame = 0; frame < 3; ++frame) {
        std::fill(dst.begin(), dst.end(), 0x5A);
        fx.DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), &p);
        EXPECT_EQ(dst, src);
    }
}

TEST_F(Clouds, InterActiveSwitchesTheCurveBothWays) {
    CCloudsFilter fx(8, 8);
    std::vector<unsigned char> src = randomFrame(8, 8, 1), dst(src.size());
    _tagEffectParams p = block(58, {3, 1, 3, 0});
    fx.DoEffect(src.data(), dst.data(), &p);
    EXPECT_EQ(fx.InterActive, 1);
    EXPECT_EQ(fx.curve()[120], 120);
    p.values[1] = 0;
    fx.DoEffect(src.data(), dst.data(), &p);
    EXPECT_EQ(fx.InterActive, 0);
    EXPECT_EQ(fx.curve()[120], 0);
    EXPECT_EQ(fx.curve()[255], 254);
    p.values[1] = std::nan("");  // not a value: off
    fx.DoEffect(src.data(), dst.data(), &p);
    EXPECT_EQ(fx.InterActive, 0);
}

TEST_F(Clouds, DescribesFourParametersWithTheirCurrentValues) {
    CCloudsFilter fx(6, 4);
    texture_test::expectParams(fx, {{L"Density", 0, 0, 3, 10},
                                    {L"InterActive", 1, 0, 0, 1},
                                    {L"Speed", 0, 0, 3, 10},
                                    {L"CloudsIsColor", 1, 0, 0, 1}});
    std::vector<unsigned char> src = randomFrame(6, 4, 2), dst(src.size());
    _tagEffectParams p = block(58, {7.9, 0.25, 9, 1});
    fx.DoEffect(src.data(), dst.data(), &p);
    texture_test::expectParams(fx, {{L"Density", 0, 0, 7, 10},
                                    {L"InterActive", 1, 0, 1, 1},
                                    {L"Speed", 0, 0, 9, 10},
                                    {L"CloudsIsColor", 1, 0, 1, 1}});
}

TEST_F(Clouds, OtherIdsAndMissingPointersWriteNothing) {
    CCloudsFilter fx(5, 5);
    std::vector<unsigned char> src = randomFrame(5, 5, 4), dst(src.size(), 0x5A);
    const std::vector<unsigned char> untouched = dst;
    _tagEffectParams p = block(57, {3, 0, 3, 0});
    fx.DoEffect(src.data(), dst.data(), &p);
    fx.DoEffect(src.data(), dst.data(), nullptr);
    fx.DoEffect(nullptr, dst.data(), &p);
    EXPECT_EQ(dst, untouched);
    EXPECT_EQ(fx.layer(0), nullptr);
}

TEST_F(Clouds, TinyFramesAndExtremeValuesStayInBounds) {
    const double big = std::numeric_limits<double>::max();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    const int sizes[][2] = {{1, 1}, {1, 3}, {3, 1}, {2, 2}, {7, 5}};
    const std::vector<std::vector<double>> values = {
        {3, 0, 3, 0},          {10, 1, 10, 1},       {big, 1, -big, 1},
        {-inf, nan, inf, 300}, {nan, inf, nan, nan}, {-7, -1, -2147483648.0, -1}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        CCloudsFilter fx(w, h);
        std::vector<unsigned char> src = randomFrame(w, h, 11), dst(src.size());
        for (const auto& v : values)
            for (int frame = 0; frame < 2; ++frame) {
                _tagEffectParams p = block(58, {v[0], v[1], v[2], v[3]});
                fx.DoEffect(src.data(), dst.data(), &p);
                for (int i = 0; i < 3; ++i) {
                    ASSERT_LT(fx.offsetX(i), w);
                    ASSERT_LT(fx.offsetY(i), h);
                }
            }
    }
}

TEST_F(Clouds, LeavesTheHostsRandSequenceAlone) {
    std::srand(1234);
    const int expected = std::rand();
    std::srand(1234);
    CCloudsFilter fx(9, 9);
    std::vector<unsigned char> src = randomFrame(9, 9, 1), dst(src.size());
    _tagEffectParams p = block(58, {6, 0, 3, 0});
    fx.DoEffect(src.data(), dst.data(), &p);
    EXPECT_EQ(std::rand(), expected);
}

}  // namespace
