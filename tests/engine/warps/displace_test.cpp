// The random warps (oil paint, shake, ripple) exact under a fixed seed of the library's
// generator, with their offset tables kept until change bit 2 asks for new ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/random.h"
#include "plugin/reset.h"
#include "warp_test.h"

using namespace warptest;

namespace {

using morvane::nextRandom;
using morvane::seedRandom;

// Whole-pixel copy of in's (sx, sy) into out's (x, y).
void copyPixel(const Pixels& in, int sx, int sy, Pixels& out, int x, int y) {
    for (int c = 0; c < 4; ++c) out.put(x, y, c, in.get(sx, sy, c));
}

Pixels oilRef(const Pixels& in, int param1) {
    Pixels out = in;
    const int r = std::max(1, std::min(std::max(param1 / 5, 1), 20) / 2);
    int o[64];
    for (int& k : o) k = nextRandom() % (2 * r) - r;
    int j = nextRandom() & 63;
    for (int y = r; y <= in.h - r - 1; ++y)
        for (int x = r; x <= in.w - r - 1; ++x) {
            const int n = x + y;
            const int dy = o[(j + n) & 63];
            const int dx = o[(n + dy) & 63];
            j = dx;
            copyPixel(in, x + dx, y + dy, out, x, y);
        }
    return out;
}

// Offset tables as the warps draw them.
std::vector<int> shakeTable(int param1, int* last) {
    const int a = std::min(std::max(param1, 1), 100) * 5;
    std::vector<int> t(1024);
    int w = 0;
    for (int& v : t) {
        const int m = nextRandom() % 1000;
        if (m < a)
            ++w;
        else if (m > 1000 - a)
            --w;
        v = w;
    }
    *last = w;
    return t;
}

std::vector<int> rippleTable(int param1) {
    const int a = std::min(std::max(param1, 1), 100);
    std::vector<int> t(1024);
    for (int i = 0; i < 1024; ++i) {
        const long long draw = nextRandom();
        const int amp = a - static_cast<int>((draw + i) % (2 * a));
        t[i] = static_cast<int>(std::sin(i * 12.5663704 / a) * std::abs(amp) * 0.25 + 0.5);
    }
    return t;
}

Pixels shakeRef(const Pixels& in, const std::vector<int>& t, int k) {
    Pixels out = in;
    const long long r = nextRandom();
    for (int y = 0; y < in.h; ++y) {
        const int s = t[static_cast<size_t>((k + r + y) & 1023)];
        for (int x = 0; x < in.w; ++x) {
            const int sx = s + x;
            const int sy = y + t[static_cast<size_t>(sx & 1023)];
            k = sy;
            if (sx < 0 || sx >= in.w || sy < 0 || sy >= in.h) {
                out.put(x, y, 0, 0);
                out.put(x, y, 1, 0);
                out.put(x, y, 2, 0);
                out.put(x, y, 3, 255);
            } else {
                copyPixel(in, sx, sy, out, x, y);
            }
        }
    }
    return out;
}

Pixels rippleRef(const Pixels& in, const std::vector<int>& t) {
    Pixels out = in;
    const int r = nextRandom() & 0xFFFF;
    int k = 0;
    for (int y = 0; y < in.h; ++y) {
        const int s = t[static_cast<size_t>((y + r + k) & 1023)];
        for (int x = 0; x < in.w; ++x) {
            const int sy = std::min(std::max(t[static_cast<size_t>(x & 1023)] + y, 0), in.h - 1);
            k = sy;
            const int sx = std::min(std::max(s + x, 0), in.w - 1);
            copyPixel(in, sx, sy, out, x, y);
        }
    }
    return out;
}

class WarpRandom : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
};

TEST_F(WarpRandom, OilIsExactUnderAFixedSeed) {
    struct Case {
        int w, h, param1;
    };
    const Case cases[] = {{17, 13, 10}, {17, 13, 50}, {40, 31, 100}, {3, 3, 0}, {25, 21, 100}};
    for (const Case& c : cases) {
        Instance inst(1025);
        inst->param1 = c.param1;
        for (uint32_t seed : {5u, 6u}) {
            Frame f(c.w, c.h, 8);
            fillCoordinates(f);
            seedRandom(seed);
            const Pixels expected = oilRef(pixelsOf(f), c.param1);
            seedRandom(seed);
            ASSERT_EQ(run(inst, f), 0);
            EXPECT_TRUE(pixelsOf(f) == expected) << c.w << "x" << c.h << " " << c.param1;
            EXPECT_TRUE(f.outsideIntact());
        }
    }
}

// Rows walked several pixels at a time: frames wide enough for whole steps and every
// remainder, each radius of the default strengths, padded rows.
TEST_F(WarpRandom, OilIsExactOnWideFrames) {
    struct Case {
        int w, h, param1;
    };
    const Case cases[] = {{333, 41, 50}, {200, 30, 10}, {97, 25, 100},
                          {118, 22, 35}, {64, 9, 20},   {43, 60, 75}};
    for (const Case& c : cases) {
        Instance inst(1025);
        inst->param1 = c.param1;
        Frame f(c.w, c.h, 20);
        f.fillPattern(static_cast<uint32_t>(c.w + c.param1));
        seedRandom(9);
        const Pixels expected = oilRef(pixelsOf(f), c.param1);
        seedRandom(9);
        ASSERT_EQ(run(inst, f), 0);
        EXPECT_TRUE(pixelsOf(f) == expected) << c.w << "x" << c.h << " " << c.param1;
        EXPECT_TRUE(f.outsideIntact());
    }
}

TEST_F(WarpRandom, OilTakesPixelsFromWithinItsRadius) {
    for (int param1 : {19, 100}) {
        const int r = param1 == 19 ? 1 : 10;
        Instance inst(1025);
        inst->param1 = param1;
        Frame f(60, 44);
        fillCoordinates(f);
        ASSERT_EQ(run(inst, f), 0);
        int moved = 0;
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 60; ++x) {
                ASSERT_TRUE(isCoordinatePixel(f, x, y));
                const Source s = sourceAt(f, x, y);
                EXPECT_GE(s.x - x, -r);
                EXPECT_LE(s.x - x, r - 1);
                EXPECT_GE(s.y - y, -r);
                EXPECT_LE(s.y - y, r - 1);
                moved += s.x != x || s.y != y;
            }
        EXPECT_GT(moved, 0);
    }
    // Radius 10 on a frame of 20 rows leaves nothing to move.
    Instance inst(1025);
    inst->param1 = 100;
    Frame f(40, 20);
    f.fillPattern(4);
    const auto before = f.bytes();
    ASSERT_EQ(run(inst, f), 0);
    EXPECT_EQ(f.bytes(), before);
}

// The walk is drawn on change bit 2 and kept; the row index starts at the walk's end on
// the frame that redraws it and at 0 on the frames after.
TEST_F(WarpRandom, ShakeIsExactAndKeepsItsWalkUntilBitTwo) {
    for (int param1 : {1, 40, 100}) {
        Instance inst(1030);
        inst->param1 = param1;
        Frame f(37, 23, 16);
        fillCoordinates(f);
        const Pixels in = pixelsOf(f);
        seedRandom(77);
        int last = 0;
        std::vector<int> t = shakeTable(param1, &last);
        Pixels expected = shakeRef(in, t, last);
        seedRandom(77);
        ASSERT_EQ(run(inst, f), 0);
        EXPECT_TRUE(pixelsOf(f) == expected) << param1;
        EXPECT_EQ(inst->changeBits & 2, 0);
        // No bit 2: the same walk, one new draw.
        inst->param1 = 100 - param1;
        for (int frame = 0; frame < 2; ++frame) {
            fillCoordinates(f);
            seedRandom(90 + frame);
            expected = shakeRef(in, t, 0);
            seedRandom(90 + frame);
            ASSERT_EQ(run(inst, f), 0);
            EXPECT_TRUE(pixelsOf(f) == expected) << param1 << " frame " << frame;
        }
        // Bit 2: a new walk at the new strength.
        inst->changeBits |= 2;
        fillCoordinates(f);
        seedRandom(91);
        t = shakeTable(100 - param1, &last);
        expected = shakeRef(in, t, last);
        seedRandom(91);
        ASSERT_EQ(run(inst, f), 0);
        EXPECT_TRUE(pixelsOf(f) == expected) << param1;
        EXPECT_TRUE(f.outsideIntact());
    }
}

TEST_F(WarpRandom, ShakePaintsOpaqueBlackWhereItsSourceLeavesTheFrame) {
    Instance inst(1030);
    inst->param1 = 100;
    Frame f(30, 20);
    fillCoordinates(f);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) f.pixelPtr(x, y)[3] = 7;
    ASSERT_EQ(run(inst, f), 0);
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const Px p = f.at(x, y);
            if (p.a == 255) {
                EXPECT_EQ(p, (Px{0, 0, 0, 255}));
                ++black;
            } else {
                EXPECT_EQ(p.a, 7);
            }
        }
    // A strong walk drifts by more than the frame's size somewhere.
    EXPECT_GT(black, 0);
}

TEST_F(WarpRandom, RippleIsExactAndKeepsItsTableUntilBitTwo) {
    for (int param1 : {1, 50, 100}) {
        Instance inst(1031);
        inst->param1 = param1;
        Frame f(41, 29, 6);
        fillCoordinates(f);
        const Pixels in = pixelsOf(f);
        seedRandom(3);
        std::vector<int> t = rippleTable(param1);
        Pixels expected = rippleRef(in, t);
        seedRandom(3);
        ASSERT_EQ(run(inst, f), 0);
        EXPECT_TRUE(pixelsOf(f) == expected) << param1;
        EXPECT_EQ(inst->changeBits & 2, 0);

        inst->param1 = 30;
        fillCoordinates(f);
        seedRandom(4);
        expected = rippleRef(in, t);
        seedRandom(4);
        ASSERT_EQ(run(inst, f), 0);
        EXPECT_TRUE(pixelsOf(f) == expected) << param1;

        inst->changeBits |= 2;
        fillCoordinates(f);
        seedRandom(5);
        t = rippleTable(30);
        expected = rippleRef(in, t);
        seedRandom(5);
        ASSERT_EQ(run(inst, f), 0);
        EXPECT_TRUE(pixelsOf(f) == expected) << param1;
        EXPECT_TRUE(f.outsideIntact());
    }
}

// Two instances fed the same seed agree, so the routines draw only from the library's
// generator and in a fixed order.
TEST_F(WarpRandom, SameSeedSameFrames) {
    for (int id : {1025, 1030, 1031}) {
        Instance a(id), b(id);
        a->param1 = b->param1 = 80;
        Frame fa(33, 17), fb(33, 17);
        for (int frame = 0; frame < 3; ++frame) {
            fa.fillPattern(9);
            fb.fillPattern(9);
            seedRandom(1000 + frame);
            ASSERT_EQ(run(a, fa), 0);
            seedRandom(1000 + frame);
            ASSERT_EQ(run(b, fb), 0);
            EXPECT_EQ(fa.bytes(), fb.bytes()) << id << " frame " << frame;
        }
    }
}

}  // namespace
