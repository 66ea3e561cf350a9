// Random pixels over the frame: exact frames under a fixed seed against a direct model of
// the draws, the density limits and the cases that leave the destination alone.
#include <cmath>
#include <limits>

#include "effects/noise/NoiseFilter.h"
#include "framework/random.h"
#include "support.h"

namespace morvane {
namespace {

using namespace noise;

// Five draws per hit: x, y and three colour draws, whether or not all three are used.
Frame modelNoise(const Frame& src, int w, int h, double percent, int fill) {
    Frame out = src;
    const long long n = static_cast<long long>(h * (w * (percent / 100.0)));
    for (long long i = 0; i < n; ++i) {
        const int x = nextRandom() % w, y = nextRandom() % h;
        const int r3 = nextRandom(), r4 = nextRandom(), r5 = nextRandom();
        unsigned char* p = &out[at(w, x, y)];
        if (fill != 0) {
            p[0] = r5 % 256;
            p[1] = r4 % 256;
            p[2] = r3 % 256;
        } else {
            p[0] = p[1] = p[2] = r3 % 256;
        }
        p[3] = 255;
    }
    return out;
}

using NoiseFilter = FreshState;

TEST_F(NoiseFilter, SeededFramesFollowTheDraws) {
    struct Case {
        Size size;
        double percent, fill;
    };
    const Case cases[] = {{{7, 5}, 3, 1},    {{7, 5}, 40, 0},  {{17, 9}, 25, 1},
                          {{17, 9}, 100, 0}, {{1, 3}, 100, 1}, {{3, 1}, 60, 7}};
    for (const Case& c : cases) {
        const int w = c.size.w, h = c.size.h;
        CNoiseFilter fx(w, h);
        std::vector<Frame> srcs, got;
        seedRandom(42);
        for (int f = 0; f < 3; ++f) {
            srcs.push_back(noiseFrame(w, h, 10 + f));
            got.push_back(render(fx, srcs.back(), block(51, {c.percent, c.fill})));
        }
        seedRandom(42);
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(got[f], modelNoise(srcs[f], w, h, c.percent, static_cast<int>(c.fill)))
                << w << "x" << h << " density " << c.percent << " fill " << c.fill << " frame "
                << f;
        }
    }
}

TEST_F(NoiseFilter, GreyNoiseIsGreyAndOpaque) {
    const int w = 16, h = 8;
    const Frame src(static_cast<size_t>(w) * h * 4, 0);  // transparent black
    CNoiseFilter fx(w, h);
    const Frame out = render(fx, src, block(51, {50, 0}));
    int hits = 0;
    for (size_t i = 0; i < out.size(); i += 4) {
        if (out[i + 3] == 0) continue;
        ++hits;
        EXPECT_EQ(out[i + 3], 255);
        EXPECT_EQ(out[i], out[i + 1]);
        EXPECT_EQ(out[i], out[i + 2]);
    }
    EXPECT_GT(hits, 0);
    EXPECT_LE(hits, w * h / 2);
}

TEST_F(NoiseFilter, DensityIsHeldToTheWholeFrame) {
    const int w = 9, h = 4;
    const Frame src = noiseFrame(w, h, 3);
    const double inf = std::numeric_limits<double>::infinity();
    CNoiseFilter fx(w, h);
    seedRandom(5);
    const Frame full = render(fx, src, block(51, {100, 1}));
    for (double huge : {1e9, inf, 1e300}) {
        seedRandom(5);
        EXPECT_EQ(render(fx, src, block(51, {huge, 1})), full) << huge;
        EXPECT_EQ(fx.density(), 1.0);
    }
    // Nothing drawn: a plain copy, and the generator is left where it was.
    for (double none : {0.0, -20.0, -inf, std::nan("")}) {
        seedRandom(5);
        EXPECT_EQ(render(fx, src, block(51, {none, 1})), src) << none;
        const int next = nextRandom();
        seedRandom(5);
        EXPECT_EQ(next, nextRandom()) << none;
    }
}

TEST_F(NoiseFilter, WritesNothingWithoutItsOwnBlock) {
    const int w = 5, h = 3;
    const Frame src = noiseFrame(w, h, 1);
    CNoiseFilter fx(w, h);
    const Frame untouched(src.size(), kUnwritten);
    EXPECT_EQ(render(fx, src, block(52, {50, 1})), untouched);
    EXPECT_EQ(render(fx, src, block(0, {50, 1})), untouched);
    EXPECT_EQ(fx.density(), 0.03) << "a foreign block is not read";

    Frame in = src, dst(src.size(), kUnwritten);
    fx.DoEffect(in.data(), dst.data(), nullptr);
    EXPECT_EQ(dst, untouched);
    _tagEffectParams p = block(51, {50, 1});
    fx.DoEffect(nullptr, dst.data(), &p);
    fx.DoEffect(in.data(), nullptr, &p);
    EXPECT_EQ(dst, untouched);
}

}  // namespace
}  // namespace morvane
