// Horizontal jitter: exact frames under a pinned seed against a direct model, the range
// floor of 1, very large ranges, the clock seed, and the C library's generator left alone.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "effects/noise/Canvas.h"
#include "framework/random.h"
#include "support.h"

namespace morvane {
namespace {

using namespace noise;

// Every frame restarts the generator from the seed.
Frame modelCanvas(const Frame& src, int w, int h, long long range, uint32_t seed) {
    seedRandom(seed);
    Frame out(src.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            long long from = x + nextRandom() % range - range / 2;
            from = std::max(0LL, std::min<long long>(w - 1, from));
            for (int k = 0; k < 4; ++k)
                out[at(w, x, y) + k] = src[at(w, static_cast<int>(from), y) + k];
        }
    }
    return out;
}

using Canvas = FreshState;

TEST_F(Canvas, PinnedSeedFramesFollowTheModel) {
    struct Case {
        Size size;
        double value;
        long long range;
    };
    const Case cases[] = {
        {{7, 5}, 10, 10}, {{17, 9}, 7.9, 7}, {{40, 3}, 100, 100},         {{1, 3}, 10, 10},
        {{3, 1}, 10, 10}, {{9, 2}, 2, 2},    {{9, 2}, 1e12, 2147483647LL}};
    for (const Case& c : cases) {
        const int w = c.size.w, h = c.size.h;
        CCanvas fx(w, h);
        for (int f = 0; f < 3; ++f) {
            const uint32_t seed = 31 + f % 2;  // frames 0 and 2 share their seed
            pinCanvasSeedForTests(seed);
            const Frame src = noiseFrame(w, h, 7);
            seedRandom(12345);  // whatever ran before, the frame reseeds
            EXPECT_EQ(render(fx, src, block(11, {c.value})), modelCanvas(src, w, h, c.range, seed))
                << w << "x" << h << " value " << c.value << " frame " << f;
        }
    }
}

TEST_F(Canvas, RangeOfOneOrLessIsACopy) {
    const int w = 13, h = 6;
    const Frame src = noiseFrame(w, h, 4);
    CCanvas fx(w, h);
    for (double v : {1.0, 1.9, 0.0, -5.0, -1e300, std::nan("")})
        EXPECT_EQ(render(fx, src, block(11, {v})), src) << v;
}

TEST_F(Canvas, ClockSeededPixelsComeFromTheirRowWithinTheRange) {
    const int w = 30, h = 4;
    Frame src(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)  // every pixel unique: bytes 0, 1 name x and y
        for (int x = 0; x < w; ++x) {
            const size_t i = at(w, x, y);
            src[i] = static_cast<unsigned char>(x);
            src[i + 1] = static_cast<unsigned char>(y);
            src[i + 2] = 7;
            src[i + 3] = static_cast<unsigned char>(x * 8 + y);
        }
    CCanvas fx(w, h);
    const Frame out = render(fx, src, block(11, {10}));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = at(w, x, y);
            const int from = out[i];
            EXPECT_EQ(out[i + 1], y);
            EXPECT_GE(from, std::max(0, x - 5));
            EXPECT_LE(from, std::min(w - 1, x + 4));
            EXPECT_EQ(out[i + 3], from * 8 + y) << "alpha moves with the pixel";
        }
    }
}

TEST_F(Canvas, LeavesTheCLibraryGeneratorAlone) {
    std::srand(5);
    const int first = std::rand();
    std::srand(5);
    CCanvas fx(8, 8);
    render(fx, noiseFrame(8, 8, 1), block(11, {10}));
    EXPECT_EQ(std::rand(), first);
}

TEST_F(Canvas, WritesNothingWithoutAFrameOrBlock) {
    CCanvas fx(4, 4);
    Frame src = noiseFrame(4, 4, 2), dst(src.size(), kUnwritten);
    fx.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_EQ(dst, Frame(src.size(), kUnwritten));
    _tagEffectParams p = block(11, {5});
    fx.DoEffect(nullptr, dst.data(), &p);
    fx.DoEffect(src.data(), nullptr, &p);
}

}  // namespace
}  // namespace morvane
