// Engine filters at 1920x1080 BGRA, one thread, through ExcuteAmEffect as the effect
// classes call it, against a plain frame memcpy measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr size_t kBytes = static_cast<size_t>(kWidth) * kHeight * 4;

std::vector<uint8_t> testFrame() {
    std::vector<uint8_t> pixels(kBytes);
    uint32_t s = 12345;
    for (uint8_t& b : pixels) {
        s = s * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(s >> 24);
    }
    return pixels;
}

void BM_FrameMemcpy(benchmark::State& state) {
    const std::vector<uint8_t> src = testFrame();
    std::vector<uint8_t> dst(kBytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond);

// One filter id; every iteration restores the frame (a memcpy, like a host handing a new
// frame) and runs the filter in place. The restore is part of the time, so the filter's
// own cost is this time minus BM_FrameMemcpy.
void BM_EngineFilter(benchmark::State& state) {
    const int id = static_cast<int>(state.range(0));
    const int param1 = static_cast<int>(state.range(1));
    const std::vector<uint8_t> src = testFrame();
    std::vector<uint8_t> frame(kBytes);
    void* raw = nullptr;
    if (CreateAmEffect(&raw, id) != 0) {
        state.SkipWithError("create failed");
        return;
    }
    auto* inst = static_cast<AME_INST*>(raw);
    inst->param1 = param1;
    AME_IMAGE img{32, kWidth, kHeight, 32, kWidth * 4, static_cast<int32_t>(kBytes), frame.data()};
    for (auto _ : state) {
        std::memcpy(frame.data(), src.data(), kBytes);
        benchmark::DoNotOptimize(ExcuteAmEffect(inst, &img, nullptr));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
    ReleaseAmEffect(inst);
}

// {id, param1}: noise, mosaic, splash, film grain, exposure, emboss, channel keep, grey,
// binary, x-ray, negative, thermal, tritones, solarize, flips and mirrors, sunshine,
// temperature, one-colour tint, channel scaling, palettes, Lnk, contrast.
BENCHMARK(BM_EngineFilter)
    ->ArgNames({"id", "param1"})
    ->Args({1, 100})
    ->Args({2, 100})
    ->Args({3, 100})
    ->Args({4, 50})
    ->Args({5, 70})
    ->Args({6, 30})
    ->Args({7, 50})
    ->Args({10, 50})
    ->Args({11, 50})
    ->Args({12, 50})
    ->Args({13, 50})
    ->Args({14, 50})
    ->Args({15, 50})
    ->Args({16, 50})
    ->Args({17, 50})
    ->Args({18, 50})
    ->Args({19, 50})
    ->Args({20, 50})
    ->Args({21, 50})
    ->Args({22, 50})
    ->Args({23, 50})
    ->Args({24, 80})
    ->Args({25, 50})
    ->Args({29, 50})
    ->Args({30, 50})
    ->Args({43, 50})
    ->Args({57, 50})
    ->Args({58, 50})
    ->Args({59, 60})
    ->Args({64, 60})
    ->Unit(benchmark::kMillisecond);

}  // namespace
