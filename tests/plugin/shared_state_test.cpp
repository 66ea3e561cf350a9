// Counters and animation state that every object of an effect shares, stepped by many
// objects on many threads at once. Each frame's step is taken whole, so no step is lost:
// after the same number of frames the state is the one a single thread leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "effects/water/RainDrop.h"
#include "effects/geometry/SplitFilter.h"
#include "effects/fills/BackGroundEffect.h"
#include "effects/overlay/CamRecorderFilter.h"
#include "engine/filters/animated.h"
#include "plugin/reset.h"
#include "support/effect_test_support.h"

extern "C" uint32_t FindEffectByID(int id, int width, int height, void** out);

namespace {

using effecttest::block;

// Renders frames of one new object of the effect at 16x16.
void renderFrames(int id, const _tagEffectParams& params, int frames) {
    void* raw = nullptr;
    ASSERT_EQ(FindEffectByID(id, 16, 16, &raw), 0u) << id;
    std::unique_ptr<CBaseFilterProc> fx(static_cast<CBaseFilterProc*>(raw));
    std::vector<unsigned char> src = effecttest::noiseFrame(16, 16, static_cast<uint32_t>(id));
    std::vector<unsigned char> dst(src.size());
    _tagEffectParams p = params;
    for (int f = 0; f < frames; ++f) fx->DoEffect(src.data(), dst.data(), &p);
}

struct Case {
    const char* name;
    int id;
    _tagEffectParams params;
    std::function<std::vector<int64_t>()> state;
};

TEST(SharedState, NoStepIsLostOnManyThreads) {
    const Case cases[] = {
        {"rain-drop counter", 72, block(72, {40, 2, 321}),
         [] { return std::vector<int64_t>{morvane::rainDropCounter()}; }},
        {"split clock", 73, block(73, {0, 1, 0, 1, 1, 1}),
         [] {
             const morvane::SplitClock c = morvane::splitClockForTests();
             return std::vector<int64_t>{c.counters[0], c.counters[1], c.counters[2],
                                         c.counters[3], c.phaseIndex,  c.phaseEnd};
         }},
        {"bad-TV frame counter", 168, block(168, {}),
         [] { return std::vector<int64_t>{morvane::badTvState().frame}; }},
        {"camcorder blink", 356, block(356, {}),
         [] { return std::vector<int64_t>{morvane::camcorderFrameCountForTests()}; }},
        {"background fill generator", 1385, block(1385, {0.5}),
         [] {
             return std::vector<int64_t>{
                 static_cast<int64_t>(morvane::BackGroundEffect::xorshf96())};
         }},
    };
    constexpr int kThreads = 8, kFrames = 150;
    for (const Case& c : cases) {
        morvane::resetProcessStateForTests();
        renderFrames(c.id, c.params, kThreads * kFrames);
        const std::vector<int64_t> alone = c.state();

        morvane::resetProcessStateForTests();
        std::vector<std::thread> pool;
        for (int t = 0; t < kThreads; ++t)
            pool.emplace_back([&c] { renderFrames(c.id, c.params, kFrames); });
        for (std::thread& th : pool) th.join();
        EXPECT_EQ(c.state(), alone) << c.name;
    }
    morvane::resetProcessStateForTests();
}

}  // namespace
