// The frame-buffer effects when their history cannot be allocated: the frame passes through
// unchanged, and the effect recovers where it allocates again.
#include <gtest/gtest.h>

#include "effects/time/Baltan.h"
#include "effects/time/Delay.h"
#include "effects/time/DelayGrab.h"
#include "effects/time/Nervous.h"
#include "effects/time/VertigoFilter.h"
#include "plugin/reset.h"
#include "framework/zeroed_buffer.h"
#include "history_support.h"

namespace morvane {
namespace {

using namespace history;

class AllocationFailure : public ::testing::Test {
protected:
    void TearDown() override { resetProcessStateForTests(); }
    static void failNext(int n) { zeroedAllocationFailuresForTests() = n; }
    const int w = 7, h = 5;
    const std::vector<Frame> frames = noiseFrames(w, h, 4, 9);
};

TEST_F(AllocationFailure, NervousPassesTheSourceUntilItsRingExists) {
    failNext(2);  // at creation and on the first frame
    CNervous fx(w, h);
    EXPECT_EQ(render(fx, frames[0], block(64, {1})), frames[0]);
    EXPECT_EQ(fx.storedCount(), 0);
    EXPECT_EQ(render(fx, frames[1], block(64, {1})), frames[1]);
    EXPECT_EQ(fx.storedCount(), 1);
}

TEST_F(AllocationFailure, BaltanPassesTheSourceUntilItsPlanesExist) {
    CBaltan fx(w, h);
    failNext(1);
    EXPECT_EQ(render(fx, frames[0], block(59, {})), frames[0]);
    Frame quartered(frames[1]);
    for (size_t i = 0; i < quartered.size(); ++i)
        if (i % 4 != 3) quartered[i] >>= 2;
    EXPECT_EQ(render(fx, frames[1], block(59, {})), quartered);
}

TEST_F(AllocationFailure, GiddinessPassesEveryLaterFrame) {
    CVertigoFilter fx(w, h);
    failNext(1);
    for (const Frame& f : frames) EXPECT_EQ(render(fx, f, block(16, {1, 4})), f);
    EXPECT_FALSE(fx.hasState());
}

TEST_F(AllocationFailure, DelayGrabPassesTheSourceUntilAResetAllocates) {
    failNext(1);  // the stored frames at creation
    CDelayGrab fx(w, h);
    for (const Frame& f : frames) EXPECT_EQ(render(fx, f, block(61, {2, 1})), f);
    failNext(1);  // the reset's frames
    EXPECT_EQ(render(fx, frames[0], block(61, {2, 1, 1.0})), frames[0]);
    render(fx, frames[1], block(61, {2, 1, 1.0}));
    // Column delays |(7 - c) - 3| / 2: columns 3..5 show the new frame, column 1 the one
    // before, column 0 (delay 2) nothing yet.
    Frame out = render(fx, frames[2], block(61, {2, 1}));
    EXPECT_EQ(pixel(out, 3), pixel(frames[2], 3));
    EXPECT_EQ(pixel(out, 1), pixel(frames[1], 1));
    EXPECT_EQ(pixel(out, 0), 0u);
    failNext(1);  // the map of a new mode
    EXPECT_EQ(render(fx, frames[3], block(61, {3, 1})), frames[3]);
}

TEST_F(AllocationFailure, DelayPassesTheSourceAndKeepsWhatItHad) {
    CDelay fx(w, h);
    render(fx, frames[0], block(60, {1000, 0}));
    failNext(1);
    EXPECT_EQ(render(fx, frames[1], block(60, {1000, 40})), frames[1]);
    EXPECT_EQ(fx.storedFrames(), 1u);
    EXPECT_EQ(render(fx, frames[2], block(60, {1000, 80})), frames[0]);
}

}  // namespace
}  // namespace morvane
