// The coordinate-map warps (tunnel, enlarge, narrow, whirl) on frames whose pixels name
// their own coordinates: hand-computed map entries, the fixed points the formulas promise,
// the clamps at a centre on the frame's edge, and the map rebuilt exactly on its change
// bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "plugin/reset.h"
#include "warp_test.h"

using namespace warptest;

namespace {

constexpr int kTunnel = 1032, kEnlarge = 1033, kNarrow = 1034, kWhirl = 1035;

class WarpMaps : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
};

struct Setup {
    int param1, param2, posX, posY;
};

// Runs a map warp once on a w x h coordinate frame.
Frame warped(int id, int w, int h, Setup s) {
    Instance inst(id);
    inst->param1 = s.param1;
    inst->param2 = s.param2;
    inst->posX = s.posX;
    inst->posY = s.posY;
    Frame f(w, h, 10);
    fillCoordinates(f);
    EXPECT_EQ(run(inst, f), 0) << id;
    EXPECT_TRUE(f.outsideIntact()) << id;
    return f;
}

void expectSource(const Frame& f, int x, int y, int sx, int sy, const char* what) {
    ASSERT_TRUE(isCoordinatePixel(f, x, y)) << what;
    const Source s = sourceAt(f, x, y);
    EXPECT_EQ(s.x, sx) << what << " at " << x << "," << y;
    EXPECT_EQ(s.y, sy) << what << " at " << x << "," << y;
}

TEST_F(WarpMaps, HandComputedEntries) {
    // Tunnel on 9 x 9, centre (4, 4), radius 50 * 9 / 200 = 2.
    {
        const Frame f = warped(kTunnel, 9, 9, {50, 50, 50, 50});
        expectSource(f, 0, 4, 2, 4, "tunnel left");    // dx -4: -4 * 2 / 4 + 4
        expectSource(f, 8, 8, 5, 5, "tunnel corner");  // d = trunc(sqrt 32) = 5: 4 * 2 / 5 + 4
        expectSource(f, 5, 6, 5, 6, "tunnel on the circle");
    }
    // Narrow at strength 50 on 64 x 48: far corner 40 away, e = 1 / 1.5; pixel (0, 0) has
    // q = 1, so f = e: -32 * e and -24 * e truncate to -21 and -16.
    {
        const Frame f = warped(kNarrow, 64, 48, {50, 50, 50, 50});
        expectSource(f, 0, 0, 11, 8, "narrow corner");
        expectSource(f, 33, 25, 33, 25, "narrow next to the centre");
    }
    // Enlarge at strength 50 on 64 x 48: M = 40, off = 20, D = 60; pixel (42, 24) has r =
    // 10 + 20 = 30 and column 30 * 10 / 60 + 32 = 37.
    {
        const Frame f = warped(kEnlarge, 64, 48, {50, 50, 50, 50});
        expectSource(f, 42, 24, 37, 24, "enlarge");
        expectSource(f, 0, 0, 0, 0, "enlarge far corner");
    }
    // Whirl at strength 100 on 21 x 21: M = trunc(sqrt(11^2 + 11^2)) = 15; pixel (10, 5)
    // has dx 0, dy -5, t = 2/3 and theta = 4/9 * pi: row trunc(-5 cos) + 10 = 10,
    // column trunc(5 sin) + 10 = 14.
    {
        const Frame f = warped(kWhirl, 21, 21, {100, 50, 50, 50});
        expectSource(f, 10, 5, 14, 10, "whirl");
    }
}

// The centre keeps its pixel for every strength; enlarge also keeps the pixels at the
// farthest-corner distance, and the tunnel its central circle.
TEST_F(WarpMaps, FixedPoints) {
    for (int id : {kEnlarge, kNarrow, kWhirl})
        for (int strength : {0, 1, 50, 99, 100})
            for (int pos : {0, 30, 50}) {
                const Frame f = warped(id, 40, 30, {strength, 50, pos, pos});
                const int cx = pos * 40 / 100, cy = pos * 30 / 100;
                expectSource(f, cx, cy, cx, cy, "centre");
            }
    // Of the four corners only (0, 0) lies at the farthest-corner distance M = 40 from
    // (32, 24): the last column is 31 and the last row 23 away, so the other corners (39,
    // 39 and 38 from the centre) draw from just inside, e.g. (63, 47) at strength 100 from
    // (38 * 31 / 40 + 32, 38 * 23 / 40 + 24) = (61, 45).
    const struct {
        int strength;
        Source topRight, bottomLeft, bottomRight;
    } enlarge[] = {{0, {62, 1}, {1, 46}, {62, 46}},
                   {50, {62, 1}, {1, 46}, {61, 46}},
                   {100, {62, 1}, {1, 46}, {61, 45}}};
    for (const auto& e : enlarge) {
        const Frame f = warped(kEnlarge, 64, 48, {e.strength, 50, 50, 50});
        expectSource(f, 0, 0, 0, 0, "enlarge corner");
        expectSource(f, 63, 0, e.topRight.x, e.topRight.y, "enlarge corner");
        expectSource(f, 0, 47, e.bottomLeft.x, e.bottomLeft.y, "enlarge corner");
        expectSource(f, 63, 47, e.bottomRight.x, e.bottomRight.y, "enlarge corner");
    }
    for (const int size : {24, 40}) {
        const Frame f = warped(kTunnel, 64, size, {50, 50, 50, 50});
        const int r = size / 4, cx = 32, cy = size / 2;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < 64; ++x) {
                const int dx = x - cx, dy = y - cy;
                if (dx * dx + dy * dy <= r * r) {
                    expectSource(f, x, y, x, y, "tunnel circle");
                } else {
                    // On the circle's edge, give or take the truncated distance.
                    const Source s = sourceAt(f, x, y);
                    const int d2 = (s.x - cx) * (s.x - cx) + (s.y - cy) * (s.y - cy);
                    EXPECT_LE(d2, (r + 1) * (r + 1)) << x << "," << y;
                    EXPECT_GE(d2, (r - 2) * (r - 2)) << x << "," << y;
                }
            }
    }
}

// A centre on the right or bottom edge (posX or posY 100) puts the formulas' columns or
// rows one past the frame; they are clamped to its last column and row.
TEST_F(WarpMaps, CentreOnTheEdgeStaysInsideTheFrame) {
    // Tunnel, 64 x 48 at posX 100: radius 12, centre (64, 24). Pixel (63, 44) has dx -1,
    // dy 20, d 20: column -1 * 12 / 20 + 64 = 64, clamped to 63; row 20 * 12 / 20 + 24 = 36.
    const Frame tunnel = warped(kTunnel, 64, 48, {50, 50, 100, 50});
    expectSource(tunnel, 63, 44, 63, 36, "tunnel at posX 100");
    // Enlarge at posY 100 and strength 100: pixel (32, 47) maps to row 48, clamped.
    const Frame enlarge = warped(kEnlarge, 64, 48, {100, 50, 50, 100});
    expectSource(enlarge, 32, 47, 32, 47, "enlarge at posY 100");
    for (int id : {kTunnel, kEnlarge, kNarrow, kWhirl})
        for (int pos : {0, 100})
            for (int strength : {0, 100}) {
                const Frame f = warped(id, 64, 48, {strength, strength, pos, 100 - pos});
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x < 64; ++x) ASSERT_TRUE(isCoordinatePixel(f, x, y)) << id;
            }
}

// Strengths 1..99 narrow the picture: pixels draw from nearer the centre, the more so the
// higher the strength. Pixel (0, 24) of 64 x 48 has q = 32 / 40 = 0.8.
TEST_F(WarpMaps, NarrowPullsTowardTheCentreForEveryStrength) {
    int previous = 0;
    for (int strength : {1, 30, 70, 100}) {
        const Frame f = warped(kNarrow, 64, 48, {strength, 50, 50, 50});
        const double e = 1.0 / (strength / 100.0 + 1.0);
        const double q = 0.8;
        const int col = static_cast<int>(-32 * (std::pow(q, e) * e / q)) + 32;
        expectSource(f, 0, 24, col, 24, "narrow left edge");
        EXPECT_GT(col, previous) << strength;
        previous = col;
        const Source s = sourceAt(f, 0, 0);
        EXPECT_GT(s.x, 0) << strength;
        EXPECT_GT(s.y, 0) << strength;
    }
}

// Whirl against a reference in long double: equal up to one pixel where a truncation edge
// falls between the two precisions.
TEST_F(WarpMaps, WhirlFollowsItsFormula) {
    const int w = 50, h = 36;
    for (int strength : {1, 60, 100}) {
        const Frame f = warped(kWhirl, w, h, {strength, 50, 40, 70});
        const int cx = 40 * w / 100, cy = 70 * h / 100;
        const long double a = strength * (3.1415926L / 100);
        const int far = static_cast<int>(
            std::sqrt(static_cast<long double>(std::max(cx, w - cx) * std::max(cx, w - cx) +
                                               std::max(cy, h - cy) * std::max(cy, h - cy))));
        int off = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int dx = x - cx, dy = y - cy;
                const long double t =
                    1 - std::sqrt(static_cast<long double>(dx * dx + dy * dy)) / far;
                const long double th = t * t * a;
                const int row = std::min(
                    std::max(static_cast<int>(dy * std::cos(th) + dx * std::sin(th)) + cy, 0),
                    h - 1);
                const int col = std::min(
                    std::max(static_cast<int>(dx * std::cos(th) - dy * std::sin(th)) + cx, 0),
                    w - 1);
                const Source s = sourceAt(f, x, y);
                EXPECT_LE(std::abs(s.x - col), 1) << x << "," << y;
                EXPECT_LE(std::abs(s.y - row), 1) << x << "," << y;
                off += s.x != col || s.y != row;
            }
        EXPECT_LT(off, w * h / 50) << strength;
    }
}

// The map is rebuilt when one of the routine's bits is set, and only then; the bits it
// reads are cleared and the others left.
TEST_F(WarpMaps, MapIsRebuiltExactlyOnItsChangeBits) {
    struct Routine {
        int id, bits;
    };
    const Routine routines[] = {{kTunnel, 4 | 8 | 32},
                                {kEnlarge, 2 | 4 | 8 | 32},
                                {kNarrow, 2 | 4 | 8 | 32},
                                {kWhirl, 2 | 4 | 8 | 32}};
    for (const Routine& r : routines)
        for (int bit : {1, 2, 4, 8, 16, 32, 64}) {
            Instance inst(r.id);
            inst->param1 = 80;
            Frame f(40, 30);
            fillCoordinates(f);
            ASSERT_EQ(run(inst, f), 0);
            const auto before = f.bytes();
            EXPECT_EQ(inst->changeBits & r.bits, 0);
            // Move the centre, then mark one bit.
            inst->posX = 20;
            inst->posY = 80;
            inst->changeBits = bit;
            fillCoordinates(f);
            ASSERT_EQ(run(inst, f), 0);
            const bool rebuilt = (bit & r.bits) != 0;
            EXPECT_EQ(f.bytes() != before, rebuilt) << r.id << " bit " << bit;
            EXPECT_EQ(inst->changeBits, bit & ~r.bits) << r.id << " bit " << bit;
        }
    // A new frame size rebuilds the map at that size.
    Instance inst(kWhirl);
    Frame small(20, 10);
    fillCoordinates(small);
    ASSERT_EQ(run(inst, small), 0);
    Frame large(64, 48);
    fillCoordinates(large);
    ASSERT_EQ(run(inst, large), 0);
    EXPECT_TRUE(large.outsideIntact());
    const Frame fresh = warped(kWhirl, 64, 48, {50, 50, 50, 50});
    EXPECT_TRUE(pixelsOf(large) == pixelsOf(fresh));
}

// The packed map holds 16-bit coordinates: wider or higher frames are refused untouched;
// the neighbourhood looks take them.
TEST_F(WarpMaps, FramesBeyondThePackedRangeAreRefused) {
    for (int id : {kTunnel, kEnlarge, kNarrow, kWhirl}) {
        Instance inst(id);
        Frame wide(65536, 1, 0);
        wide.fillPattern(2);
        const auto before = wide.bytes();
        EXPECT_EQ(run(inst, wide), -3) << id;
        EXPECT_EQ(wide.bytes(), before) << id;
        Frame edge(65535, 1, 0);
        EXPECT_EQ(run(inst, edge), 0) << id;
    }
    Instance blur(1027);
    Frame wide(65536, 3, 0);
    EXPECT_EQ(run(blur, wide), 0);
}

}  // namespace
