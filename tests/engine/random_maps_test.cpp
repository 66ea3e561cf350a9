// Random filters, exact under a fixed seed of the library's generator: each test replays
// the draws in a plain reference walk of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/filters/pixelmaps.h"
#include "support/engine_frame.h"
#include "framework/random.h"
#include "plugin/reset.h"

using namespace enginetest;
using morvane::nextRandom;

namespace {

// Tests filters that draw random numbers by repeating their draws. runSeeded seeds the generator
// and runs the filter, then the test seeds it again with the same value and lets a reference
// function walk a second, identical frame. The two frames must match byte for byte, so a reference
// has to make its draws in the same order and number as the filter. The walks also depend on pixel
// values, which means one wrong pixel can shift everything after it.
class RandomMaps : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
};

int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
uint8_t clampByte(int v) { return static_cast<uint8_t>(clampInt(v, 0, 255)); }

int runSeeded(int id, Frame& f, int param1, uint32_t seed) {
    Instance inst(id);
    inst->param1 = param1;
    // Seeding comes after the instance is created and directly before the run, so draws made
    // during creation could not move the sequence.
    morvane::seedRandom(seed);
    return ExcuteAmEffect(inst.get(), f.image(), nullptr);
}

void noiseReference(Frame& f, int param1) {
    // m goes from 0 to 8 and t from 0 to 64: param1 100 gives 64, while 12 gives 96 / 100 = 0 and
    // so no hits.
    const int m = clampInt(param1, 0, 100) * 8 / 100, t = m * m;
    uint32_t k = static_cast<uint32_t>(nextRandom()) & 1023;
    uint32_t a = static_cast<uint32_t>(nextRandom()) & 511;
    auto hit = [&](int x, int y, uint32_t index) {
        uint8_t* p = f.pixelPtr(x, y);
        if (rand_byte[index & 1023] < t) {
            // The lookup uses the three colour bytes before they are overwritten; their sum is at
            // most 765. Adding 128 with a clamp makes every dot light grey.
            const uint8_t r = rand_byte[p[0] + p[1] + p[2]];
            p[0] = p[1] = p[2] = clampByte(r + 128);
            // A hit also changes the step for the pixels that follow, so the rest of the walk
            // depends on the frame's content.
            a = r;
        }
    };
    const int w = f.width();
    for (int y = 0; y < f.height(); ++y) {
        int x0 = 0;
        for (; x0 + 4 <= w; x0 += 4) {
            // Within a group of four, s gathers the steps while k stays fixed until the fourth
            // pixel stores its index there. The index uses x0, not the pixel's own column.
            uint32_t s = k;
            for (int j = 0; j < 4; ++j) {
                s += a;
                if (j < 3) {
                    hit(x0 + j, y, x0 + y + s);
                } else {
                    k = x0 + y + s;
                    hit(x0 + j, y, k);
                }
            }
        }
        // The one to three pixels left at the row end follow another rule: k moves on at each
        // pixel and the real column is added. Width 1 takes this path alone, width 4 not at all,
        // and width 13 uses both.
        for (int x = x0; x < w; ++x) {
            k = k + a + x + y;
            hit(x, y, k);
        }
    }
}

TEST_F(RandomMaps, NoiseDotsAreExactAndLightGrey) {
    for (int w : {1, 4, 13, 64}) {
        Frame f(w, 9), ref(w, 9);
        f.fillPattern(static_cast<uint32_t>(w));
        ref.fillPattern(static_cast<uint32_t>(w));
        Frame before = f;
        ASSERT_EQ(runSeeded(1, f, 100, 99), 0);
        morvane::seedRandom(99);
        noiseReference(ref, 100);
        EXPECT_EQ(f.bytes(), ref.bytes()) << w;
        int changed = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < w; ++x) {
                const Px p = f.at(x, y);
                if (p == before.at(x, y)) continue;
                ++changed;
                EXPECT_TRUE(p.b == p.g && p.g == p.r && p.b >= 128) << x << "," << y;
                EXPECT_EQ(p.a, before.at(x, y).a);
            }
        // Narrow frames may get no dot at all, so a change is demanded just for the widest one.
        if (w == 64) {
            EXPECT_GT(changed, 0);
        }
        EXPECT_TRUE(f.outsideIntact());
    }
}

TEST_F(RandomMaps, WeakNoiseChangesNothing) {
    for (int param1 : {0, 12, -5}) {
        Frame f(17, 9);
        f.fillPattern(5);
        const auto before = f.bytes();
        ASSERT_EQ(runSeeded(1, f, param1, 3), 0);
        EXPECT_EQ(f.bytes(), before) << param1;
    }
}

void splashReference(Frame& f, int param1) {
    const int w = f.width(), h = f.height();
    int s = clampInt(param1 / 5, 1, static_cast<int>(w * 20 / 640.0));
    // Below width 32 the upper limit truncates to 0 and clampInt returns it, which would make the
    // modulo below divide by zero. At width 16 this line brings s back to 1, and then no pixel
    // moves.
    s = std::max(s, 1);
    const int half = s >> 1;
    uint32_t r1 = static_cast<uint32_t>(nextRandom()), r2 = static_cast<uint32_t>(nextRandom());
    int o[64];
    for (int& v : o) v = half - nextRandom() % s;
    // Near an edge the offset is bent inwards. With half = 3, offsets from -2 to 3 become 1 to 3
    // at the near edge and -3 to -1 at the far one.
    auto fold = [&](int v, int pos, int size) {
        if (pos <= half) return static_cast<int>(std::floor((v + half + 1) / 2.0));
        if (pos >= size - half - 1) return static_cast<int>(std::floor((v - half - 1) / 2.0));
        return v;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Px p = f.at(x, y);
            r1 += p.b;
            r2 += p.g;
            // The sums were already advanced, so a transparent pixel keeps its value but still
            // influences which offsets later pixels get.
            if (p.a == 0) continue;
            const int sx = clampInt(x + fold(o[r1 & 63], x, w), 0, w - 1);
            const int sy = clampInt(y + fold(o[r2 & 63], y, h), 0, h - 1);
            // Reads from the frame being changed, so a source above or to the left may already
            // hold a moved pixel. Walking in another order would give a different picture.
            f.set(x, y, f.at(sx, sy));
        }
}

TEST_F(RandomMaps, SplashIsExactAndKeepsTransparentPixels) {
    struct Case {
        int w, h, param1;
    } cases[] = {{96, 20, 100}, {200, 16, 100}, {200, 16, 12}, {16, 16, 100},
                 {31, 100, 50}, {1920, 8, 100}, {1, 1, 100},   {70, 3, 100}};
    for (const Case& c : cases) {
        Frame f(c.w, c.h), ref(c.w, c.h);
        f.fillPattern(static_cast<uint32_t>(c.w));
        // Some transparent pixels, which stay.
        for (int x = 0; x < c.w; x += 3) f.pixelPtr(x, c.h / 2)[3] = 0;
        ref = f;
        Frame before = f;
        ASSERT_EQ(runSeeded(3, f, c.param1, 7), 0);
        morvane::seedRandom(7);
        splashReference(ref, c.param1);
        EXPECT_EQ(f.bytes(), ref.bytes()) << c.w << "x" << c.h;
        for (int x = 0; x < c.w; x += 3) EXPECT_EQ(f.at(x, c.h / 2), before.at(x, c.h / 2));
        EXPECT_TRUE(f.outsideIntact());
    }
}

void grainReference(Frame& f, int param1) {
    const int n = clampInt(param1, 1, 100);
    uint32_t s[4];
    for (uint32_t& v : s) v = static_cast<uint32_t>(nextRandom());
    int e[64];
    // For n = 50 the offsets run from 25 down to -24. For n = 1 they are all 0, so param1 1 must
    // leave the frame unchanged.
    for (int& v : e) v = (n >> 1) - nextRandom() % n;
    const int w = f.width();
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < w; ++x) {
            // Whole groups of four keep one sum per column position, and the leftover pixels share
            // the first sum. At width 13 column 12 uses s[0], and at width 3 the entire row does.
            uint32_t& sum = x < (w & ~3) ? s[x & 3] : s[0];
            uint8_t* p = f.pixelPtr(x, y);
            sum += p[0] + p[1] + p[2];
            const int d = e[sum & 63];
            for (int c = 0; c < 3; ++c) p[c] = clampByte(p[c] + d);
        }
}

TEST_F(RandomMaps, FilmGrainIsExact) {
    for (int param1 : {1, 2, 50, 100, 1000}) {
        for (int w : {3, 8, 13}) {
            Frame f(w, 6), ref(w, 6);
            f.fillPattern(static_cast<uint32_t>(param1 + w));
            ref = f;
            ASSERT_EQ(runSeeded(4, f, param1, 11), 0);
            morvane::seedRandom(11);
            grainReference(ref, param1);
            EXPECT_EQ(f.bytes(), ref.bytes()) << param1 << " " << w;
        }
    }
}

// The walkers and sums run over large frames without overflow (checked by the sanitizer
// build) and leave nothing outside the frame.
TEST_F(RandomMaps, LargeFramesStayInside) {
    // With 4 padding bytes per row, a write one pixel too far lands in the padding and is noticed.
    // No reference is run here, and the second filter works on the output of the first.
    Frame f(3840, 2160, 4);
    f.fillPattern(1);
    for (int id : {1, 4}) {
        ASSERT_EQ(runSeeded(id, f, 100, 5), 0);
        EXPECT_TRUE(f.outsideIntact()) << id;
    }
}

}  // namespace
