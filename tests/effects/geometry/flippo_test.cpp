// The flip effect (13): the four mirror combinations on odd and tiny frames, how switch
// values count, and its parameter descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "effects/geometry/FlippoFilter.h"
#include "flip_support.h"
#include "framework/vector_path.h"
#include "support/vector_paths.h"

namespace {

using morvane::CFlippoFilter;
using morvane::VectorPath;
using namespace flip_test;

TEST(Flippo, MirrorsByEachSwitchOnOddAndTinyFrames) {
    const int sizes[][2] = {{5, 3}, {4, 4}, {1, 1}, {1, 3}, {3, 1}, {17, 9}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        const Frame src = noiseFrame(w, h, 3);
        for (int fx = 0; fx <= 1; ++fx) {
            for (int fy = 0; fy <= 1; ++fy) {
                CFlippoFilter flip(w, h);
                // The flip does not look at the block's effect id.
                const Frame got = render(flip, src, block(0, {double(fx), double(fy)}));
                const Frame want = expected(w, h, [&](int x, int y) {
                    return pixel(src, w, fx ? w - 1 - x : x, fy ? h - 1 - y : y);
                });
                EXPECT_EQ(got, want) << w << "x" << h << " X " << fx << " Y " << fy;
            }
        }
    }
}

// Each loop of the row reversal (one pixel at a time, the baseline vector loop and the wide
// one where the processor has it) against the mirror read pixel by pixel, on every width
// round the vector widths; render() checks that nothing is written past the frame.
class FlippoLoops : public testsupport::PinnedPathTest {};

TEST_P(FlippoLoops, MirrorEveryWidthRoundTheVectorWidths) {
    for (int w = 1; w <= 50; ++w) {
        for (const int h : {1, 2, 3, 6}) {
            const Frame src = noiseFrame(w, h, uint32_t(w * 7 + h));
            for (int fx = 0; fx <= 1; ++fx) {
                for (int fy = 0; fy <= 1; ++fy) {
                    CFlippoFilter flip(w, h);
                    const Frame got = render(flip, src, block(13, {double(fx), double(fy)}));
                    const Frame want = expected(w, h, [&](int x, int y) {
                        return pixel(src, w, fx ? w - 1 - x : x, fy ? h - 1 - y : y);
                    });
                    EXPECT_EQ(got, want) << w << "x" << h << " X " << fx << " Y " << fy;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FlippoLoops,
                         ::testing::Values(VectorPath::Plain, VectorPath::Sse2, VectorPath::Avx2),
                         [](const ::testing::TestParamInfo<VectorPath>& i) {
                             return std::string(i.param == VectorPath::Plain  ? "Plain"
                                                : i.param == VectorPath::Sse2 ? "Sse2"
                                                                              : "Avx2");
                         });

TEST(Flippo, ValuesCountAsOnWhenTheirIntegerPartIsNonZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x, y;
        bool mirrorX, mirrorY;
    };
    const Case cases[] = {
        {2, 0, true, false},        {-1, 0, true, false},  {0.7, 1, false, true},
        {-0.9, -0.9, false, false}, {nan, 1, false, true}, {inf, -inf, true, true},
        {1e300, nan, true, false},
    };
    const int w = 4, h = 3;
    const Frame src = noiseFrame(w, h, 9);
    for (const Case& c : cases) {
        CFlippoFilter flip(w, h);
        const Frame got = render(flip, src, block(13, {c.x, c.y}));
        const Frame want = expected(w, h, [&](int x, int y) {
            return pixel(src, w, c.mirrorX ? w - 1 - x : x, c.mirrorY ? h - 1 - y : y);
        });
        EXPECT_EQ(got, want) << c.x << ", " << c.y;
        // The reported default is the switch as applied: 1 for any non-zero stored value.
        _tagEffectParamsInfo info;
        ASSERT_TRUE(describe(flip, 0, &info));
        EXPECT_EQ(info.defaultValue, c.mirrorX ? 1.0 : 0.0);
        ASSERT_TRUE(describe(flip, 1, &info));
        EXPECT_EQ(info.defaultValue, c.mirrorY ? 1.0 : 0.0);
    }
}

TEST(Flippo, DescribesTwoSwitchesReportingTheLastFrame) {
    CFlippoFilter flip(5, 3);
    const Described presets[] = {{L"X", 1, 0, 1, 1}, {L"Y", 1, 0, 1, 1}};
    expectDescriptions(flip, presets);

    render(flip, noiseFrame(5, 3), block(13, {0, 5}));
    EXPECT_EQ(flip.x(), 0);
    EXPECT_EQ(flip.y(), 5);
    const Described after[] = {{L"X", 1, 0, 0, 1}, {L"Y", 1, 0, 1, 1}};
    expectDescriptions(flip, after);
}

TEST(Flippo, MissingFramesOrBlockWriteNothing) {
    const int w = 3, h = 2;
    CFlippoFilter flip(w, h);
    Frame src = noiseFrame(w, h), dst(src.size(), kUnwritten);
    _tagEffectParams p = block(13, {1, 0});
    flip.DoEffect(nullptr, dst.data(), &p);
    flip.DoEffect(src.data(), nullptr, &p);
    flip.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_EQ(dst, Frame(src.size(), kUnwritten));
    EXPECT_EQ(flip.x(), 1);  // the presets stay
    EXPECT_EQ(flip.y(), 1);
}

}  // namespace
