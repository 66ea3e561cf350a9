// Cartoon: outline against posterise by the largest pair distance, the saturated distance
// sum, clamped pair positions (including a negative DiffSpace), the parameter checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "effects/edges/CartoonFilter.h"
#include "framework/vector_path.h"
#include "support.h"

namespace morvane {
namespace {

using namespace edges;

// The whole frame from the per-pixel contrast member.
Frame cartoonModel(CCartoonFilter& fx, const Frame& src, int w, int h, double threshold) {
    Frame in = src;
    Frame out(src.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int m = fx.GetMaxContrast(reinterpret_cast<int*>(in.data()), x, y);
            Pixel p = at(src, w, x, y);
            if (m > threshold) {
                p = {0, 0, 0, 0};
            } else {
                for (int k = 0; k < 3; ++k) p[k] &= 0xE0;
            }
            set(out, w, x, y, p);
        }
    }
    return out;
}

TEST(Cartoon, FrameMatchesThePerPixelContrastAtEverySizeAndReach) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Values {
        double triplevel, diffSpace;
    };
    const Values values[] = {{50, 1},   {10, 0},  {20, 2}, {5, 3.9}, {1, 10},
                             {30, 1e9}, {40, -1}, {-1, 1}, {0, nan}, {1e300, 2}};
    for (const Size& s : kSizes) {
        // Smooth areas with a few sharp spots, so both outcomes occur.
        Frame src = noiseFrame(s.w, s.h, 41);
        for (size_t i = 0; i < src.size(); ++i)
            if ((i / 4) % 3 != 0) src[i] = static_cast<unsigned char>(60 + (i % 4) * 20);
        for (const Values& v : values) {
            CCartoonFilter fx(s.w, s.h);
            const Frame out = render(fx, src, block(33, {v.triplevel, v.diffSpace}));
            EXPECT_EQ(fx.threshold(), v.triplevel * 50);
            ASSERT_EQ(out, cartoonModel(fx, src, s.w, s.h, fx.threshold()))
                << s.w << "x" << s.h << " Triplevel " << v.triplevel << " DiffSpace "
                << v.diffSpace;
        }
    }
}

// Every vector path on frames wide enough for several blocks: noise (distances far above
// most thresholds), a gentle gradient with steps of every size up to 60 (distances on both
// sides of the threshold, where the largest difference alone does not settle it), at
// thresholds from always to never outlining and several reaches.
TEST(Cartoon, EveryVectorPathMatchesThePerPixelContrast) {
    struct Case {
        int w, h;
        Frame src;
    };
    std::vector<Case> frames;
    for (const Size& s : {Size{40, 9}, Size{77, 6}, Size{130, 12}}) {
        frames.push_back({s.w, s.h, noiseFrame(s.w, s.h, static_cast<uint32_t>(s.w))});
        Frame steps(static_cast<size_t>(s.w) * s.h * 4);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                for (int k = 0; k < 4; ++k)
                    steps[(static_cast<size_t>(y) * s.w + x) * 4 + k] = static_cast<unsigned char>(
                        (x * (7 + 3 * k) + y * (x % 61) * (k + 1)) % 256);
        frames.push_back({s.w, s.h, steps});
    }
    const double triplevels[] = {50, 0, 0.02, 1, 7.3, 30, 100, 1310.68, 1310.7, -1};
    for (VectorPath path : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!vectorPathAvailable(path)) continue;
        pinVectorPathForTests(path);
        for (const Case& f : frames) {
            for (double triplevel : triplevels) {
                for (double reach : {1.0, 2.0, 5.0}) {
                    CCartoonFilter fx(f.w, f.h);
                    const Frame out = render(fx, f.src, block(33, {triplevel, reach}));
                    ASSERT_EQ(out, cartoonModel(fx, f.src, f.w, f.h, fx.threshold()))
                        << (path == VectorPath::Avx2 ? "avx2 " : "baseline ") << f.w << "x" << f.h
                        << " Triplevel " << triplevel << " DiffSpace " << reach;
                }
            }
        }
    }
    unpinVectorPathForTests();
}

TEST(Cartoon, DistancesOfTheFarthestPairDecideTheOutline) {
    // 3x1 at DiffSpace 1: the horizontal pair is (0, 0)-(2, 0); the other pairs compare the
    // middle pixel with itself.
    auto middle = [](Pixel left, Pixel right, double triplevel) {
        Frame src(3 * 4);
        set(src, 3, 0, 0, left);
        set(src, 3, 1, 0, {0xAB, 0x5F, 0xFF, 0x42});
        set(src, 3, 2, 0, right);
        CCartoonFilter fx(3, 1);
        return at(render(fx, src, block(33, {triplevel, 1})), 3, 1, 0);
    };
    const Pixel kept{0xA0, 0x40, 0xE0, 0x42}, outline{0, 0, 0, 0};
    // 40 in byte 2 only: 1600, below 2500.
    EXPECT_EQ(middle({0, 0, 40, 9}, {0, 0, 0, 9}, 50), kept);
    // 50 in byte 2: 2500 is not above 2500; 51: 2601 is.
    EXPECT_EQ(middle({0, 0, 50, 9}, {0, 0, 0, 9}, 50), kept);
    EXPECT_EQ(middle({0, 0, 51, 9}, {0, 0, 0, 9}, 50), outline);
    // (255, 28, 0) sums to 65809: it saturates at 65535 rather than wrapping to 273, so the
    // strongest edges outline; a threshold of 65535 is never passed.
    EXPECT_EQ(middle({255, 28, 0, 9}, {0, 0, 0, 9}, 50), outline);
    EXPECT_EQ(middle({255, 255, 255, 9}, {0, 0, 0, 9}, 1310.7), kept);
    EXPECT_EQ(middle({255, 255, 255, 9}, {0, 0, 0, 9}, 1310.68), outline);

    CCartoonFilter fx(3, 1);
    Frame src = noiseFrame(3, 1, 2);
    set(src, 3, 0, 0, {255, 28, 0, 1});
    set(src, 3, 2, 0, {0, 0, 0, 1});
    EXPECT_EQ(fx.GetMaxContrast(reinterpret_cast<int*>(src.data()), 1, 0), 65535);
}

TEST(Cartoon, NegativeReachComparesEachPixelWithItself) {
    const Frame src = noiseFrame(7, 5, 9);
    CCartoonFilter fx(7, 5);
    Frame posterised = src;
    for (size_t i = 0; i < src.size(); ++i)
        if (i % 4 != 3) posterised[i] &= 0xE0;
    EXPECT_EQ(render(fx, src, block(33, {0, -1})), posterised);
    EXPECT_EQ(render(fx, src, block(33, {0, -1e300})), posterised);
}

TEST(Cartoon, WrongIdOrMissingBuffersLeaveEverythingUntouched) {
    const Frame src = noiseFrame(4, 4, 1);
    CCartoonFilter fx(4, 4);
    EXPECT_EQ(render(fx, src, block(34, {0, 1})), Frame(src.size(), kUnwritten));
    EXPECT_EQ(fx.threshold(), 2500.0);
    Frame dst(src.size(), kUnwritten);
    _tagEffectParams p = block(33, {0, 1});
    fx.DoEffect(nullptr, dst.data(), &p);
    fx.DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), nullptr);
    EXPECT_EQ(dst, Frame(src.size(), kUnwritten));
}

TEST(Cartoon, RowsWithoutTheOffsetTableRenderTheSame) {
    const Frame src = noiseFrame(9, 6, 4);
    CCartoonFilter withTable(9, 6), without(9, 6);
    without.Uninit();
    EXPECT_EQ(render(without, src, block(33, {20, 2})), render(withTable, src, block(33, {20, 2})));
    without.Init();
    EXPECT_EQ(render(without, src, block(33, {20, 2})), render(withTable, src, block(33, {20, 2})));
}

}  // namespace
}  // namespace morvane
