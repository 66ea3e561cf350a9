// Two- and three-level posterise: the grey rule, the histogram quantiles and the settled
// threshold, opaque output.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "effects/edges/ThreeLay.h"
#include "effects/edges/TwoLay.h"
#include "effects/edges/edge_kernels.h"
#include "support.h"

namespace morvane {
namespace {

using namespace edges;

const Pixel kBlack{0, 0, 0, 255}, kMid{128, 128, 128, 255}, kWhite{255, 255, 255, 255};

// A 1-pixel-high frame whose pixel i has grey level greys[i] (B = G = R = grey, varied
// alpha); the grey rule weighs R twice.
Frame greyRow(const std::vector<int>& greys) {
    Frame f(greys.size() * 4);
    for (size_t i = 0; i < greys.size(); ++i)
        set(f, static_cast<int>(greys.size()), static_cast<int>(i), 0,
            {greys[i], greys[i], greys[i], static_cast<int>(i * 37 % 256)});
    return f;
}

TEST(GreyRule, WeighsByteTwoTwice) {
    EXPECT_EQ(grey(0x00FF0000u), 127u);  // R alone
    EXPECT_EQ(grey(0x0000FF00u), 63u);   // G alone
    EXPECT_EQ(grey(0x000000FFu), 63u);   // B alone
    EXPECT_EQ(grey(0xFFFFFFFFu), 255u);
    EXPECT_EQ(Grey(0x12345678u), (0x78u + 0x56u + 2u * 0x34u) >> 2);
}

TEST(ThreeLay, SplitsAtFortyAndEightyPercent) {
    struct Case {
        std::vector<int> greys;
        std::vector<Pixel> expected;
    };
    const Case cases[] = {
        // One pixel: both quantiles are 0, so the levels stay at 1 and 255.
        {{0}, {kBlack}},
        {{1}, {kMid}},
        {{254}, {kMid}},
        {{255}, {kWhite}},
        // Ten levels 0..9: t1 = 2 (last count below 4), t2 = 6 (last count below 8).
        {{9, 0, 1, 2, 3, 4, 5, 6, 7, 8},
         {kWhite, kBlack, kBlack, kMid, kMid, kMid, kMid, kWhite, kWhite, kWhite}},
        // One level of 90: the count is 0 up to 89, so t1 = t2 = 89 and all is white.
        {{90, 90, 90}, {kWhite, kWhite, kWhite}},
    };
    for (const Case& c : cases) {
        const int w = static_cast<int>(c.greys.size());
        CThreeLay fx(w, 1);
        const Frame out = render(fx, greyRow(c.greys), block(36, {}));
        for (int x = 0; x < w; ++x) EXPECT_EQ(at(out, w, x, 0), c.expected[x]) << x;
    }
}

TEST(ThreeLay, EveryPixelOfAnySizeIsOneOfTheThreeLevels) {
    for (const Size& s : kSizes) {
        const Frame src = noiseFrame(s.w, s.h, 51);
        CThreeLay fx(s.w, s.h);
        const Frame out = render(fx, src, block(36, {}));
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const Pixel p = at(out, s.w, x, y);
                ASSERT_TRUE(p == kBlack || p == kMid || p == kWhite) << s.w << "x" << s.h;
            }
    }
}

TEST(TwoLay, OneGreyLevelSettlesAtHalfItAndTurnsWhite) {
    for (int g : {0, 1, 100, 126, 127, 128, 200, 255}) {
        uint32_t histogram[256] = {};
        histogram[g] = 12;
        EXPECT_EQ(CTwoLay::settleThreshold(histogram), g >> 1) << g;
        CTwoLay fx(4, 3);
        EXPECT_EQ(render(fx, flatFrame(4, 3, {g, g, g, 7}), block(35, {})), flatFrame(4, 3, kWhite))
            << g;
    }
}

TEST(TwoLay, TwoModesSplitBetweenTheirMeans) {
    // 40 and 200: from 127 the means give (200 + 40) / 2 = 120, which holds.
    CTwoLay fx(4, 1);
    const Frame out = render(fx, greyRow({40, 200, 200, 40}), block(35, {}));
    EXPECT_EQ(at(out, 4, 0, 0), kBlack);
    EXPECT_EQ(at(out, 4, 1, 0), kWhite);
    EXPECT_EQ(at(out, 4, 3, 0), kBlack);
    // Several steps: {10 x 3, 20 x 1, 250 x 1} settles where both means stop moving.
    uint32_t histogram[256] = {};
    histogram[10] = 3;
    histogram[20] = 1;
    histogram[250] = 1;
    // 127: means 12 and 250 -> 131 -> the same sides -> 131.
    EXPECT_EQ(CTwoLay::settleThreshold(histogram), 131);
}

TEST(TwoLay, LargeCountsDoNotWrapTheWeightedSums) {
    // 250 x 20 000 000 is beyond 32 bits; the means must still be 10 and 250.
    uint32_t histogram[256] = {};
    histogram[10] = 20000000;
    histogram[250] = 20000000;
    EXPECT_EQ(CTwoLay::settleThreshold(histogram), 130);
}

}  // namespace
}  // namespace morvane
