// SlopSat: a slope per colour byte, then saturation about the pixel's luma.
#include <cmath>
#include <vector>

#include "tone_support.h"

namespace {

using namespace tone_test;

TEST(SlopSat, Frames) {
    // Pixels (B, G, R, A) through (R, G, B, Saturation); byte 2 is red.
    struct Case {
        double r, g, b, s;
        std::vector<unsigned char> src, expected;
    };
    const Case cases[] = {
        // All at 255: unchanged.
        {255, 255, 255, 255, {10, 20, 30, 40, 0, 128, 255, 0}, {10, 20, 30, 40, 0, 128, 255, 0}},
        // Slopes: red at 51/255 = 0.2, green 0, blue doubled and limited.
        {51, 0, 510, 255, {100, 200, 255, 1, 200, 5, 100, 2}, {200, 0, 51, 1, 255, 0, 20, 2}},
        // Saturation 0: grey at the luma 0.2126 R + 0.7152 G + 0.0722 B, truncated
        // (21.404 and 182.711).
        {255, 255, 255, 0, {10, 20, 30, 9, 255, 200, 100, 8}, {21, 21, 21, 9, 182, 182, 182, 8}},
        // Saturation 2: away from the luma 21.404, limited at 0 (-1.404 truncates to -1).
        {255, 255, 255, 510, {10, 20, 30, 7}, {0, 18, 38, 7}},
        // Within 0.001 of 1 the saturation step is skipped; just outside it runs.
        {255, 255, 255, 255.2, {0, 0, 200, 3}, {0, 0, 200, 3}},
        {255, 255, 255, 255 * 1.1, {0, 0, 200, 3}, {0, 0, 215, 3}},
        // Values no host should send: NaN counts as 0, infinities saturate.
        {NAN, INFINITY, -INFINITY, 255, {100, 100, 100, 6}, {0, 255, 0, 6}},
        {255, 255, 255, INFINITY, {10, 20, 30, 5}, {0, 0, 255, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b << " " << c.s);
        const int w = static_cast<int>(c.src.size() / 4);
        auto fx = make(43, w, 1);
        ASSERT_TRUE(fx);
        _tagEffectParams p = block(43, {c.r, c.g, c.b, c.s});
        EXPECT_EQ(run(*fx, c.src, &p), c.expected);
    }
}

TEST(SlopSat, IdentityOverEveryLevel) {
    const std::vector<unsigned char> src = rampFrame();
    auto fx = make(43, 256, 1);
    _tagEffectParams p = block(43, {255, 255, 255, 255});
    EXPECT_EQ(run(*fx, src, &p), src);
    // Through the saturation step at factor 1.01 alpha still passes unchanged.
    p = block(43, {255, 255, 255, 255 * 1.01});
    expectAlphaCopied(src, run(*fx, src, &p));
}

}  // namespace
