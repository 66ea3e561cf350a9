// Delay: the frame shown for a delay and a run of time stamps, the memory it keeps (bounded
// by the delay, by equal stamps and by its budget), seeks, and its parameter reports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effects/time/Delay.h"
#include "history_support.h"

namespace morvane {
namespace {

using namespace history;

TEST(Delay, ShowsTheOldestFrameWithinTheDelay) {
    const int w = 5, h = 3;
    const std::vector<Frame> frames = noiseFrames(w, h, 60, 2);
    struct Case {
        double delay, interval;
    };
    const Case cases[] = {{0, 40},    {100, 40}, {120, 40}, {1000, 40},
                          {39.5, 40}, {1, 0.25}, {-50, 40}};
    for (const Case& c : cases) {
        CDelay fx(w, h);
        for (int k = 0; k < 60; ++k) {
            const double time = 1000 + k * c.interval;
            const Frame out = render(fx, frames[k], block(60, {c.delay, time}));
            int expected = k;  // the oldest j with stamp(j) >= time - delay
            while (expected > 0 && 1000 + (expected - 1) * c.interval >= time - c.delay) --expected;
            ASSERT_EQ(whichFrame(frames, out), expected)
                << "delay " << c.delay << " interval " << c.interval << " frame " << k;
            const double needed = c.delay > 0 ? std::floor(c.delay / c.interval) + 1 : 1;
            ASSERT_LE(double(fx.storedFrames()), needed) << "keeps only what the delay needs";
        }
    }
}

TEST(Delay, AConstantStampKeepsOneFrame) {
    const int w = 4, h = 4;
    const std::vector<Frame> frames = noiseFrames(w, h, 5, 3);
    for (double delay : {0.0, 100.0, 3.6e7}) {
        CDelay fx(w, h);
        for (int k = 0; k < 1000; ++k) {
            // The time stamp slot left at 0, as by a host that never sets it: the first
            // frame of equal stamps is the one shown.
            const Frame out = render(fx, frames[k % 5], block(60, {delay}));
            ASSERT_EQ(out, frames[0]) << k;
            ASSERT_EQ(fx.storedFrames(), 1u);
        }
    }
}

TEST(Delay, StaysWithinItsMemoryBudget) {
    const int w = 8, h = 2;
    const std::vector<Frame> frames = noiseFrames(w, h, 100, 4);
    CDelay fx(w, h);
    EXPECT_EQ(fx.maxStoredFrames(), CDelay::kDefaultMemoryBudget / (w * h * 4));
    fx.setMemoryBudget(5 * w * h * 4 + 7);
    EXPECT_EQ(fx.maxStoredFrames(), 5u);
    for (int k = 0; k < 100; ++k) {
        const Frame out = render(fx, frames[k], block(60, {3.6e7, 40.0 * k}));
        ASSERT_LE(fx.storedFrames(), 5u);
        // Past the budget the oldest frames give way: the delay shortens to what fits.
        ASSERT_EQ(whichFrame(frames, out), k < 5 ? 0 : k - 4) << k;
    }
    fx.setMemoryBudget(0);
    EXPECT_EQ(fx.maxStoredFrames(), 2u);
    EXPECT_EQ(fx.storedFrames(), 2u);
}

TEST(Delay, AStampGoingBackOrMissingIsASeek) {
    const int w = 3, h = 3;
    const std::vector<Frame> frames = noiseFrames(w, h, 20, 5);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CDelay fx(w, h);
    for (int k = 0; k < 10; ++k) render(fx, frames[k], block(60, {200, 40.0 * k}));
    ASSERT_EQ(fx.storedFrames(), 6u);
    // Back to 100: nothing stored before belongs here.
    EXPECT_EQ(render(fx, frames[10], block(60, {200, 100})), frames[10]);
    EXPECT_EQ(fx.storedFrames(), 1u);
    EXPECT_EQ(render(fx, frames[11], block(60, {200, 140})), frames[10]);
    // A missing stamp passes the frame through and forgets the rest.
    EXPECT_EQ(render(fx, frames[12], block(60, {200, nan})), frames[12]);
    EXPECT_EQ(fx.storedFrames(), 0u);
    EXPECT_EQ(render(fx, frames[13], block(60, {200, 180})), frames[13]);
    // A missing delay counts as 0.
    EXPECT_EQ(render(fx, frames[14], block(60, {nan, 220})), frames[14]);
    EXPECT_EQ(fx.storedFrames(), 1u);
}

TEST(Delay, ReportsBothParametersUnderTheirOwnIndex) {
    CDelay fx(4, 4);
    _tagEffectParamsInfo delay, time;
    fx.GetParamsInfo(&delay, 0);
    fx.GetParamsInfo(&time, 1);
    EXPECT_EQ(delay.index, 0);
    EXPECT_EQ(time.index, 1);
    EXPECT_EQ(std::wstring(delay.name), L"Delay");
    EXPECT_EQ(std::wstring(time.name), L"Time");
    EXPECT_EQ(delay.kind, MORVANE_PARAM_REAL);
    EXPECT_EQ(time.kind, MORVANE_PARAM_TIMESTAMP);
    EXPECT_EQ(delay.defaultValue, 0.0);
    EXPECT_EQ(time.maximum, 3.6e7);
    render(fx, noiseFrame(4, 4, 1), block(60, {1500, 10}));
    fx.GetParamsInfo(&delay, 0);
    fx.GetParamsInfo(&time, 1);
    EXPECT_EQ(delay.defaultValue, 1500.0);
    EXPECT_EQ(time.defaultValue, 0.0);
}

}  // namespace
}  // namespace morvane
