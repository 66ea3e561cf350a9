// Nervous: which stored frame is shown, against a model of the slot choice written from the
// rule (a 32-frame ring, an unsigned LCG from 0, random slots or short walks), and resets.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "effects/time/Nervous.h"
#include "history_support.h"

namespace morvane {
namespace {

using namespace history;

// The rule as plainly written: returns, per frame, the input frame number shown.
struct NervousModel {
    int slotFrame[32] = {};
    int write = 0, count = 0, remaining = 0, step = 0, current = 0;
    uint32_t s = 0;

    static uint32_t next(uint32_t v) { return v * 1103515245u + 12345u; }

    int frame(int number, int mode, bool reset) {
        if (reset) write = count = remaining = step = current = 0;
        slotFrame[write] = number;
        if (count < 32) ++count;
        if (mode == 0) {
            s = next(s);
            current = static_cast<int>(s % static_cast<uint32_t>(count));
        } else if (remaining != 0) {
            current += step;
            while (current < 0) current += count;
            while (current >= count) current -= count;
            --remaining;
        } else {
            uint32_t s1 = next(s);
            current = static_cast<int>(s1 % static_cast<uint32_t>(count));
            uint32_t s2 = next(s1);
            uint32_t k = s2 % 5;
            step = k < 2 ? static_cast<int>(k) - 2 : static_cast<int>(k) - 1;
            s = next(s2);
            remaining = static_cast<int>(s % 6) + 2;
        }
        write = (write + 1) % 32;
        return slotFrame[current];
    }
};

TEST(Nervous, ShowsTheStoredFrameTheSlotRuleChooses) {
    const int w = 5, h = 3;
    const std::vector<Frame> frames = noiseFrames(w, h, 120);
    struct Case {
        const char* what;
        int (*mode)(int);  // mode of frame k
        int resetAt;
    };
    const Case cases[] = {
        {"mode 0, random slots", [](int) { return 0; }, -1},
        {"mode 1, walks", [](int) { return 1; }, -1},
        {"modes mixed, reset at 70", [](int k) { return (k / 7) % 2; }, 70},
    };
    for (const Case& c : cases) {
        CNervous fx(w, h);
        NervousModel model;
        for (int k = 0; k < 120; ++k) {
            const bool reset = k == c.resetAt;
            const int mode = c.mode(k);
            const Frame out = render(fx, frames[k], block(64, {double(mode), reset ? 1.0 : 0.0}));
            const int expected = model.frame(k, mode, reset);
            ASSERT_EQ(whichFrame(frames, out), expected) << c.what << ", frame " << k;
            ASSERT_LE(expected, k);
            ASSERT_GT(expected, k - 33) << "only the last 32 frames are kept";
            if (reset) {
                EXPECT_EQ(expected, k) << "a reset shows the frame itself";
            }
        }
    }
}

TEST(Nervous, FirstFrameAndResetOnEveryFrameShowTheCurrentFrame) {
    const int w = 4, h = 4;
    const std::vector<Frame> frames = noiseFrames(w, h, 40, 7);
    for (double mode : {0.0, 1.0}) {
        CNervous first(w, h);
        EXPECT_EQ(render(first, frames[0], block(64, {mode, 0.0})), frames[0]);

        CNervous fx(w, h);
        for (int k = 0; k < 40; ++k) {
            ASSERT_EQ(render(fx, frames[k], block(64, {mode, 1.0})), frames[k]) << "frame " << k;
        }
    }
    // Only exactly 1.0 asks for a reset.
    CNervous fx(w, h);
    for (int k = 0; k < 40; ++k) render(fx, frames[k], block(64, {1.0, 0.0}));
    EXPECT_EQ(fx.storedCount(), 32);
    for (double near : {0.9999999, 1.0000001, 2.0, -1.0}) {
        render(fx, frames[0], block(64, {1.0, near}));
        EXPECT_EQ(fx.storedCount(), 32) << near;
    }
}

TEST(Nervous, ReportsItsModeSwitch) {
    CNervous fx(3, 2);
    _tagEffectParamsInfo info;
    fx.GetParamsInfo(&info, 0);
    EXPECT_EQ(info.index, 0);
    EXPECT_EQ(std::wstring(info.name), L"Mode");
    EXPECT_EQ(info.kind, MORVANE_PARAM_SWITCH);
    EXPECT_EQ(info.minimum, 0.0);
    EXPECT_EQ(info.defaultValue, 1.0);
    EXPECT_EQ(info.maximum, 1.0);
}

}  // namespace
}  // namespace morvane
