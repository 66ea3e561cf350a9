// Picture overlays: the per-frame alpha blend against an OpenCV blend doing the same job,
// the grunge mix with grey against cv::cvtColor + cv::addWeighted, and the one-off cost of
// an overlay's first frame (reading its picture and scaling it to the frame). The frame
// time of each overlay effect is a catalogue row.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "effects/overlay/overlay_picture.h"
#include "morvane/plugin.h"
#include "support/bench.h"

namespace {

using morvane::bench::frameSize;
using morvane::bench::makeTestFrame;

void oursOverlayBlend(benchmark::State& state) {
    const int w = frameSize().width, h = frameSize().height;
    const std::vector<uint8_t> src = makeTestFrame(w, h, 1), picture = makeTestFrame(w, h, 7);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        morvane::blendOverSource(src.data(), picture.data(), dst.data(),
                                 static_cast<std::size_t>(w) * h);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
MORVANE_PRIMITIVE_BENCH(overlay - blend, ours, oursOverlayBlend);

// The same blend in OpenCV: the picture's alpha spread over four channels, the two
// weighted frames and their sum (in 1/255 rather than the library's 1/256).
void openCvOverlayBlend(benchmark::State& state) {
    const int w = frameSize().width, h = frameSize().height;
    const cv::Mat src = morvane::bench::makeTestImage(w, h, CV_8UC4, 1);
    const cv::Mat picture = morvane::bench::makeTestImage(w, h, CV_8UC4, 7);
    cv::Mat alpha(h, w, CV_8UC4), inverse, a, b, dst;
    const int fromTo[] = {3, 0, 3, 1, 3, 2, 3, 3};
    for (auto _ : state) {
        cv::mixChannels(&picture, 1, &alpha, 1, fromTo, 4);
        cv::bitwise_not(alpha, inverse);
        cv::multiply(picture, alpha, a, 1.0 / 255);
        cv::multiply(src, inverse, b, 1.0 / 255);
        cv::add(a, b, dst);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
}
MORVANE_PRIMITIVE_BENCH(overlay - blend, opencv, openCvOverlayBlend);

void oursGreyBlend(benchmark::State& state) {
    const int w = frameSize().width, h = frameSize().height;
    const std::vector<uint8_t> src = makeTestFrame(w, h, 1), picture = makeTestFrame(w, h, 7);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        morvane::blendOverGrey(src.data(), picture.data(), dst.data(),
                               static_cast<std::size_t>(w) * h, true);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(oursGreyBlend)->Name("overlay/blend-over-green")->Unit(benchmark::kMillisecond);

// The grunge effect's mix (half picture, half grey) through its DoEffect, against OpenCV's
// grey conversion and weighted sum.
void oursGreyMix(benchmark::State& state) {
    const int w = frameSize().width, h = frameSize().height;
    void* raw = nullptr;
    if (FindEffectByID(362, w, h, &raw) != 0) {
        state.SkipWithError("create failed");
        return;
    }
    std::unique_ptr<CBaseFilterProc> fx(static_cast<CBaseFilterProc*>(raw));
    std::vector<uint8_t> src = makeTestFrame(w, h, 1), dst(src.size());
    for (auto _ : state) {
        fx->DoEffect(src.data(), dst.data(), nullptr);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
MORVANE_PRIMITIVE_BENCH(grey - mix, ours, oursGreyMix);

void openCvGreyMix(benchmark::State& state) {
    const int w = frameSize().width, h = frameSize().height;
    const cv::Mat src = morvane::bench::makeTestImage(w, h, CV_8UC4, 1);
    const cv::Mat picture = morvane::bench::makeTestImage(w, h, CV_8UC4, 7);
    cv::Mat grey, grey4, dst;
    for (auto _ : state) {
        cv::cvtColor(src, grey, cv::COLOR_BGRA2GRAY);
        cv::cvtColor(grey, grey4, cv::COLOR_GRAY2BGRA);
        cv::addWeighted(picture, 0.5, grey4, 0.5, 0.0, dst);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
}
MORVANE_PRIMITIVE_BENCH(grey - mix, opencv, openCvGreyMix);

// Creation and the first frame of an overlay: the picture is read and scaled to the frame.
void firstFrame(benchmark::State& state) {
    const int id = static_cast<int>(state.range(0));
    const int w = frameSize().width, h = frameSize().height;
    std::vector<uint8_t> src = makeTestFrame(w, h, 1), dst(src.size());
    for (auto _ : state) {
        void* raw = nullptr;
        if (FindEffectByID(id, w, h, &raw) != 0) {
            state.SkipWithError("create failed");
            return;
        }
        std::unique_ptr<CBaseFilterProc> fx(static_cast<CBaseFilterProc*>(raw));
        fx->DoEffect(src.data(), dst.data(), nullptr);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(firstFrame)
    ->Name("overlay/first-frame")
    ->Arg(351)
    ->Arg(356)
    ->Arg(362)
    ->Unit(benchmark::kMillisecond);

}  // namespace
