// Split-screen transitions at 1920x1080, one thread, against a plain frame memcpy: each move
// in its holding phase and mid-growth, each fade-in mid-fade and after the fade.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "effects/time/SplitMoveFilter.h"
#include "effects/time/ThreeSplitMoveFilterTop2Bottom.h"
#include "effects/time/TwoSplitLeftFadeInFilter.h"
#include "effects/time/TwoSplitMoveFilter.h"
#include "effects/time/TwoSplitRightFadeInFilter.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr size_t kBytes = size_t(kWidth) * kHeight * 4;

std::vector<unsigned char> sourceFrame() {
    std::vector<unsigned char> f(kBytes);
    unsigned x = 12345u;
    for (auto& b : f) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 23);
    }
    return f;
}

void BM_FrameMemcpy(benchmark::State& state) {
    const auto src = sourceFrame();
    std::vector<unsigned char> dst(kBytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond);

// Frame index and clip length come from the benchmark's arguments.
template <class T>
void BM_Transition(benchmark::State& state) {
    const auto src = sourceFrame();
    std::vector<unsigned char> in = src, dst(kBytes);
    T fx(kWidth, kHeight);
    const long frame = state.range(0), clip = state.range(1);
    for (auto _ : state) {
        fx.DoEffectEx(in.data(), dst.data(), nullptr, frame, clip, 0.0);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

using namespace morvane;
// Moves: growing (frame 18 of 60) and holding (frame 30 of 60).
BENCHMARK_TEMPLATE(BM_Transition, CSplitMoveFilter)
    ->Args({18, 60})
    ->Args({30, 60})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Transition, CTwoSplitMoveFilter)
    ->Args({18, 60})
    ->Args({30, 60})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Transition, CThreeSplitMoveFilterTop2Bottom)
    ->Args({18, 60})
    ->Args({30, 60})
    ->Unit(benchmark::kMillisecond);
// Fade-ins: mid-fade (frame 25 of 60), a fade frame that goes through the per-channel tables
// rather than the vector multiply (frame 7 of 10), and the plain tint after the fade.
BENCHMARK_TEMPLATE(BM_Transition, CTwoSplitLeftFadeInFilter)
    ->Args({25, 60})
    ->Args({7, 10})
    ->Args({55, 60})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Transition, CTwoSplitRightFadeInFilter)
    ->Args({25, 60})
    ->Args({7, 10})
    ->Args({55, 60})
    ->Unit(benchmark::kMillisecond);

}  // namespace
