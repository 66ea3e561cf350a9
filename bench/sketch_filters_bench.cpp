// Sketch, wash, comic, vignette, kaleidoscope and decolouring filters through
// ExcuteAmEffect, one thread, and the kaleidoscope's per-pixel gather against OpenCV's
// nearest-neighbour remap of the same frame.
#include <cstdint>
#include <cstring>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "support/bench.h"
#include "engine/core.h"

namespace {

using morvane::bench::frameSize;
using morvane::bench::makeTestFrame;

// Every iteration restores the frame (a memcpy, as a host hands a new frame) and runs the
// filter in place; the filter's own cost is this time minus frame/memcpy.
void sketchFilter(benchmark::State& state) {
    const int id = static_cast<int>(state.range(0));
    const auto size = frameSize();
    const std::vector<uint8_t> src = makeTestFrame(size.width, size.height);
    std::vector<uint8_t> frame(src.size());
    void* raw = nullptr;
    if (CreateAmEffect(&raw, id) != 0) {
        state.SkipWithError("create failed");
        return;
    }
    auto* inst = static_cast<AME_INST*>(raw);
    if (id == 95) inst->param1 = 85;
    AME_IMAGE img{32,          size.width,     size.height,
                  32,          size.width * 4, static_cast<int32_t>(src.size()),
                  frame.data()};
    for (auto _ : state) {
        std::memcpy(frame.data(), src.data(), src.size());
        benchmark::DoNotOptimize(ExcuteAmEffect(inst, &img, nullptr));
        benchmark::ClobberMemory();
    }
    ReleaseAmEffect(inst);
}
BENCHMARK(sketchFilter)
    ->Name("engine/sketch")
    ->ArgName("id")
    ->Arg(63)
    ->Arg(66)
    ->Arg(83)
    ->Arg(84)
    ->Arg(85)
    ->Arg(95)
    ->Arg(97)
    ->Unit(benchmark::kMillisecond);

// The kaleidoscope after its first frame: copies plus one gather per pixel.
void kaleidoscopeOurs(benchmark::State& state) {
    const auto size = frameSize();
    std::vector<uint8_t> frame = makeTestFrame(size.width, size.height);
    void* raw = nullptr;
    if (CreateAmEffect(&raw, 97) != 0) {
        state.SkipWithError("create failed");
        return;
    }
    auto* inst = static_cast<AME_INST*>(raw);
    AME_IMAGE img{32,          size.width,     size.height,
                  32,          size.width * 4, static_cast<int32_t>(frame.size()),
                  frame.data()};
    ExcuteAmEffect(inst, &img, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExcuteAmEffect(inst, &img, nullptr));
        benchmark::ClobberMemory();
    }
    ReleaseAmEffect(inst);
}
MORVANE_PRIMITIVE_BENCH(kaleidoscope_gather, ours, kaleidoscopeOurs);

void kaleidoscopeOpenCV(benchmark::State& state) {
    const auto size = frameSize();
    const cv::Mat src = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    cv::Mat map(size.height, size.width, CV_32FC2), dst;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            map.at<cv::Vec2f>(y, x) =
                cv::Vec2f(static_cast<float>(size.width - 1 - x), static_cast<float>(y));
    for (auto _ : state) {
        cv::remap(src, dst, map, cv::noArray(), cv::INTER_NEAREST);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
}
MORVANE_PRIMITIVE_BENCH(kaleidoscope_gather, opencv, kaleidoscopeOpenCV);

}  // namespace
