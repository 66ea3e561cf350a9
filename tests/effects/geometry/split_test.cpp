// The split effect (73): the seam's cycle of phases, the drawing of each mode against a
// direct per-pixel reference (shifted reads held inside the frame), the shared clock across
// instances and modes, and the modes without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "effects/geometry/SplitFilter.h"
#include "plugin/reset.h"
#include "layouts_support.h"

namespace {

using morvane::CSplitFilter;
using namespace layouts_test;

class Split : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
    void TearDown() override { morvane::resetProcessStateForTests(); }
};

_tagEffectParams modeBlock(double mode) { return block(73, {0, 1, 0, 1, 1, mode}); }

// Per-pixel rule for mode m and seam, written out directly, with the flat index of the
// shifted sample held to the frame.
Frame splitReference(const Frame& src, int w, int h, int m, int64_t seam) {
    int rowShift = 0, pixelShift = 0;
    if (m == 1) rowShift = 10, pixelShift = 50;
    if (m == 2) rowShift = -40, pixelShift = 50;
    if (m == -2) rowShift = -50, pixelShift = -50;
    if (m == -1) rowShift = 50, pixelShift = -50;
    const int64_t gap = h / 100;
    const int64_t last = static_cast<int64_t>(w) * h - 1;
    return expected(w, h, [&](int x, int y) -> uint32_t {
        const int64_t flat =
            static_cast<int64_t>(y) * w + x + pixelShift + static_cast<int64_t>(rowShift) * w;
        const uint32_t shifted =
            pixelAt(src, static_cast<std::size_t>(std::clamp<int64_t>(flat, 0, last)));
        const uint32_t own = pixel(src, w, x, y);
        if (m == 1 || m == -1) {
            const int64_t t = y + static_cast<int64_t>(m) * x;
            if (seam - gap < t && t < seam) return 0;
            return t < seam - gap ? shifted : own;
        }
        const int64_t t = y - static_cast<int64_t>(m / 2) * x;
        if (seam < t && t < seam + gap) return 0;
        return t > seam + gap ? shifted : own;
    });
}

TEST_F(Split, SeamFollowsTheSixPhasesAndRestarts) {
    // Height 125: step 5, upper limit of mode 1 at 100.
    CSplitFilter split(3, 125);
    const Frame src = noiseFrame(3, 125);
    struct Mark {
        int frame;
        int seam;
    };
    // Phase 0 moves up on frames 1..19 and ends on frame 20 without a move; phase 1 (down)
    // runs to frame 25, phase 2 (up, held at 100) to 35, phase 3 (down) to 43, phase 4 (up)
    // to 58, phase 5 (down) to 65, where the cycle restarts.
    const Mark marks[] = {{1, 5},    {19, 95},  {20, 95}, {24, 75}, {25, 75},  {30, 100},
                          {34, 100}, {35, 100}, {42, 65}, {43, 65}, {57, 100}, {58, 100},
                          {64, 70},  {65, 70},  {66, 75}, {84, 100}};
    int frame = 0;
    for (const Mark& mark : marks) {
        while (frame < mark.frame) {
            render(split, src, modeBlock(1));
            ++frame;
        }
        EXPECT_EQ(split.seam(), mark.seam) << "frame " << frame;
        if (frame == 65) {
            const morvane::SplitClock clock = morvane::splitClockForTests();
            EXPECT_EQ(clock.counters[0], 0);
            EXPECT_EQ(clock.phaseIndex, 0);
            EXPECT_EQ(clock.phaseEnd, 20);
        }
    }
}

TEST_F(Split, EachModeStartsFromItsOwnSeamAndLimits) {
    // Height 100, step 4. Mode 2 starts at h and mode -2 at 3h and both go up; mode -1
    // starts at -2h and goes up while below -h; mode 1 goes down only while above 0.
    struct Case {
        int mode;
        int afterOne;
        int afterNineteen;
    };
    const Case cases[] = {{1, 4, 76}, {2, 104, 176}, {-2, 304, 376}, {-1, -196, -124}};
    for (const Case& c : cases) {
        morvane::resetProcessStateForTests();
        CSplitFilter split(5, 100);
        const Frame src = noiseFrame(5, 100);
        render(split, src, modeBlock(c.mode));
        EXPECT_EQ(split.seam(), c.afterOne) << "mode " << c.mode;
        for (int f = 1; f < 19; ++f) render(split, src, modeBlock(c.mode));
        EXPECT_EQ(split.seam(), c.afterNineteen) << "mode " << c.mode;
    }
}

TEST_F(Split, DrawsEveryModeOverAWholeCycle) {
    // Tall frames give a black seam line (gap 2 and 3) and shifted reads past both ends,
    // wide ones reads that wrap rows; the clamp holds them to the first and last pixel.
    const int sizes[][2] = {{9, 203}, {5, 301}, {211, 7}, {61, 100}, {1, 1}, {1, 3}, {3, 1}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        const Frame src = noiseFrame(w, h, 5);
        for (int m : {1, -1, 2, -2}) {
            morvane::resetProcessStateForTests();
            CSplitFilter split(w, h);
            for (int f = 0; f < 70; ++f) {
                const Frame got = render(split, src, modeBlock(m));
                const Frame want = splitReference(src, w, h, m, split.seam());
                ASSERT_EQ(firstDifference(got, want, w), "")
                    << w << "x" << h << " mode " << m << " frame " << f << " seam " << split.seam();
            }
        }
    }
}

TEST_F(Split, DrawsTheCopyAndTheTransparentLineByHand) {
    // 3x200, mode 1, first frame: seam 8, gap 2. Along t = x + y: below 6 the copy shifted
    // by 10 rows and 50 pixels (flat index 3y + x + 80), 6 itself and 8 on the source, 7 the
    // transparent black line.
    CSplitFilter split(3, 200);
    const Frame src = noiseFrame(3, 200, 8);
    const Frame got = render(split, src, modeBlock(1));
    ASSERT_EQ(split.seam(), 8);
    EXPECT_EQ(pixel(got, 3, 0, 0), pixelAt(src, 80));
    EXPECT_EQ(pixel(got, 3, 2, 3), pixelAt(src, 91));
    EXPECT_EQ(pixel(got, 3, 1, 5), pixel(src, 3, 1, 5));
    EXPECT_EQ(pixel(got, 3, 2, 5), 0u);
    EXPECT_EQ(pixel(got, 3, 0, 7), 0u);
    EXPECT_EQ(pixel(got, 3, 1, 7), pixel(src, 3, 1, 7));
    EXPECT_EQ(pixel(got, 3, 2, 199), pixel(src, 3, 2, 199));
}

TEST_F(Split, ModesWithoutASeamCopyTheFrameAndLeaveTheClock) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int w = 7, h = 101;
    const Frame src = noiseFrame(w, h, 2);
    for (double mode : {0.0, 0.9, -0.9, 3.0, -3.0, 100.0, nan, 1e300}) {
        CSplitFilter split(w, h);
        EXPECT_EQ(render(split, src, modeBlock(mode)), src) << mode;
        EXPECT_EQ(split.seam(), 0);
    }
    const morvane::SplitClock clock = morvane::splitClockForTests();
    for (int c : clock.counters) EXPECT_EQ(c, 0);
    EXPECT_EQ(clock.phaseIndex, 0);
    EXPECT_EQ(clock.phaseEnd, 20);
    // Only the mode is read: the first five values change nothing.
    CSplitFilter a(w, h), b(w, h);
    const Frame one = render(a, src, block(73, {0, 1, 0, 1, 1, 1}));
    morvane::resetProcessStateForTests();
    const Frame other = render(b, src, block(73, {50, -7, 1e9, -10, 3, 1}));
    EXPECT_EQ(one, other);
}

TEST_F(Split, InstancesShareOneClock) {
    // Two objects in mode 1 count on the same counter: 20 frames between them end phase 0,
    // so the second object's tenth frame is the phase change and does not move its seam.
    CSplitFilter a(3, 125), b(3, 125);
    const Frame src = noiseFrame(3, 125);
    for (int f = 0; f < 10; ++f) {
        render(a, src, modeBlock(1));
        render(b, src, modeBlock(1));
    }
    EXPECT_EQ(a.seam(), 50);
    EXPECT_EQ(b.seam(), 45);
    EXPECT_EQ(morvane::splitClockForTests().phaseIndex, 1);
}

TEST_F(Split, AModeWhoseCounterPassedThePhaseEndCatchesUp) {
    // Mode 1 counts to 60; mode 2 then completes the cycle, setting the shared phase end
    // back to 20 while mode 1's counter stands at 60. Mode 1 steps through the phases on
    // its next frames, restarts its cycle and moves again instead of freezing.
    CSplitFilter one(3, 125), two(3, 125);
    const Frame src = noiseFrame(3, 125);
    for (int f = 0; f < 60; ++f) render(one, src, modeBlock(1));
    for (int f = 0; f < 65; ++f) render(two, src, modeBlock(2));
    EXPECT_EQ(morvane::splitClockForTests().phaseEnd, 20);
    const int held = one.seam();
    for (int f = 0; f < 6; ++f) render(one, src, modeBlock(1));
    EXPECT_EQ(one.seam(), held) << "phase changes do not move the seam";
    EXPECT_EQ(morvane::splitClockForTests().counters[0], 0);
    render(one, src, modeBlock(1));
    EXPECT_EQ(one.seam(), held + 5);
}

TEST_F(Split, DescribesSixSlidersScaledToTheFrame) {
    CSplitFilter split(17, 9);
    const Described rows[] = {
        {L"Param1", 0, 0, 0, 9},    {L"Param2", 0, 1, 1, 17}, {L"Param3", 0, -9, 0, 9},
        {L"Param4", 0, -10, 1, 10}, {L"Param5", 0, -9, 1, 9}, {L"Param6", 0, -2, -1, 2},
    };
    expectDescriptions(split, rows);
    render(split, noiseFrame(17, 9), modeBlock(2));
    expectDescriptions(split, rows);  // the defaults are fixed
}

TEST_F(Split, MissingFramesOrBlockWriteNothing) {
    CSplitFilter split(3, 2);
    Frame src = noiseFrame(3, 2), dst(src.size(), kUnwritten);
    _tagEffectParams p = modeBlock(1);
    split.DoEffect(nullptr, dst.data(), &p);
    split.DoEffect(src.data(), nullptr, &p);
    split.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_TRUE(untouched(dst));
    EXPECT_EQ(morvane::splitClockForTests().counters[0], 0);
}

}  // namespace
