// The glow: its own square blur driven through DoEffect, then a screen blend of every byte.
#include <gtest/gtest.h>

#include "effects/blur/Glow.h"
#include "effects/blur/SquareBlur.h"
#include "plugin/reset.h"
#include "framework/zeroed_buffer.h"
#include "primitives/square_blur.h"
#include "support.h"

namespace morvane {
namespace {

using namespace blurtest;

TEST(Glow, ScreensItsOwnBlurOverTheSource) {
    // One object per size over several frames: the blur and its frame are made once and
    // follow each frame's value, on both blur paths.
    const double values[] = {10, 0, 100, 1e6, 37};
    for (const Size& s : kSizes) {
        CGlow fx(s.w, s.h);
        CSquareBlur blur(s.w, s.h);
        const Frame src = noiseWithAlphaShades(s.w, s.h, uint32_t(s.w * 7 + s.h));
        for (double v : values) {
            const Frame blurred = render(blur, src, block(17, {v}));
            const uint32_t r = SquareBlur::radiusFor(s.w, s.h, v);
            const Frame naive = r <= SquareBlur::kMaxStackRadius
                                    ? stackBlurFrame(src, s.w, s.h, int(r))
                                    : boxReference(src, s.w, s.h, r);
            ASSERT_EQ(blurred, naive) << s.w << "x" << s.h << " Blur " << v;
            EXPECT_EQ(render(fx, src, block(63, {v})), screenReference(blurred, src))
                << s.w << "x" << s.h << " Blur " << v;
        }
    }
}

TEST(Glow, ScreenOfFlatFrames) {
    // Blur 0 leaves a flat frame flat (colours limited to alpha), so each pixel is the
    // screen of the limited colour over the source; alpha is screened over itself.
    struct Case {
        std::initializer_list<int> src, out;
    } cases[] = {
        {{128, 128, 128, 255}, {192, 192, 192, 255}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{255, 0, 128, 255}, {255, 0, 192, 255}},
        {{100, 200, 255, 128}, {161, 228, 255, 192}},
    };
    for (const Case& c : cases) {
        const Frame src = flatFrame(3, 2, c.src);
        CGlow fx(3, 2);
        EXPECT_EQ(render(fx, src, block(63, {0})), flatFrame(3, 2, c.out));
    }
}

TEST(Glow, ScreenFormulaForEveryPair) {
    std::vector<unsigned char> a, b;
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 256; ++j) {
            a.push_back(static_cast<unsigned char>(i));
            b.push_back(static_cast<unsigned char>(j));
        }
    }
    std::vector<unsigned char> out(a.size());
    CGlow::screen(a.data(), b.data(), out.data(), a.size());
    EXPECT_EQ(out, screenReference(a, b));
}

TEST(Glow, ReportsTheLastValue) {
    CGlow fx(4, 3);
    _tagEffectParamsInfo info{};
    fx.GetParamsInfo(&info, 0);
    EXPECT_EQ(info.defaultValue, 10);
    const Frame src = noiseWithAlphaShades(4, 3, 1);
    for (double v : {37.0, 0.0, 100.0}) {
        render(fx, src, block(63, {v}));
        fx.GetParamsInfo(&info, 0);
        EXPECT_DOUBLE_EQ(info.defaultValue, v);
    }
}

TEST(Glow, CopiesTheSourceUntilItsBlurredFrameExists) {
    const int w = 5, h = 4;
    const Frame src = noiseWithAlphaShades(w, h, 6);
    CGlow fx(w, h);
    zeroedAllocationFailuresForTests() = 1;
    EXPECT_EQ(render(fx, src, block(63, {100})), src);
    resetProcessStateForTests();
    CSquareBlur blur(w, h);
    EXPECT_EQ(render(fx, src, block(63, {100})),
              screenReference(render(blur, src, block(17, {100})), src));
}

TEST(Glow, MissingArgumentsWriteNothing) {
    Frame src = noiseWithAlphaShades(5, 3, 2);
    Frame dst(src.size(), kUnwritten);
    _tagEffectParams p = block(63, {50});
    CGlow fx(5, 3);
    fx.DoEffect(nullptr, dst.data(), &p);
    fx.DoEffect(src.data(), nullptr, &p);
    fx.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_EQ(dst, Frame(src.size(), kUnwritten));
}

}  // namespace
}  // namespace morvane
