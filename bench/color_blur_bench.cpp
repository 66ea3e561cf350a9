// Square blur, glow and mask effects at 1920x1080, each through DoEffect, against a plain
// frame copy measured in the same run: the square blur at radius 19 and 249 (stack blur)
// and 259 and 960 (box mean). The box mean is also set against OpenCV's box filter of the
// same width (its borders are replicated rather than cut, the cost is comparable).
// Registers its benchmarks only; the main comes from support/main.cpp.
#include <cstring>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "effects/blur/Glow.h"
#include "effects/blur/MaskmateFilter.h"
#include "effects/blur/SquareBlur.h"
#include "support/bench.h"

namespace morvane {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void memcpyFrame(benchmark::State& state) {
    const std::vector<uint8_t> src = bench::makeTestFrame(kWidth, kHeight);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(dst.data());
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
}

template <class Effect>
void run(benchmark::State& state, int id, std::vector<double> values) {
    std::vector<uint8_t> src = bench::makeTestFrame(kWidth, kHeight, static_cast<uint32_t>(id));
    std::vector<uint8_t> dst(src.size());
    _tagEffectParams params;
    std::memset(&params, 0, sizeof params);
    params.effectId = id;
    for (size_t i = 0; i < values.size() && i < 8; ++i) params.values[i] = values[i];
    Effect fx(kWidth, kHeight);
    fx.DoEffect(src.data(), dst.data(), &params);
    for (auto _ : state) {
        fx.DoEffect(src.data(), dst.data(), &params);
        benchmark::ClobberMemory();
    }
}

void squareBlur2(benchmark::State& s) { run<CSquareBlur>(s, 17, {2}); }
void squareBlur26(benchmark::State& s) { run<CSquareBlur>(s, 17, {26}); }
void squareBlur27(benchmark::State& s) { run<CSquareBlur>(s, 17, {27}); }
void squareBlur100(benchmark::State& s) { run<CSquareBlur>(s, 17, {100}); }
void glow(benchmark::State& s) { run<CGlow>(s, 63, {10}); }
void maskmate(benchmark::State& s) { run<CMaskmateFilter>(s, 30, {30, 60, 60, 30, 10}); }

// Box mean at radius 259 (Size 27 at 1920x1080).
void boxOurs(benchmark::State& s) { run<CSquareBlur>(s, 17, {27}); }
void boxOpenCV(benchmark::State& state) {
    std::vector<uint8_t> src = bench::makeTestFrame(kWidth, kHeight, 17);
    std::vector<uint8_t> dst(src.size());
    cv::Mat in(kHeight, kWidth, CV_8UC4, src.data()), out(kHeight, kWidth, CV_8UC4, dst.data());
    const int side = 2 * 259 + 1;
    for (auto _ : state) {
        cv::blur(in, out, cv::Size(side, side), cv::Point(-1, -1), cv::BORDER_REPLICATE);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(memcpyFrame)->Name("color_blur/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(squareBlur2)->Name("color_blur/SquareBlur/Size2_r19")->Unit(benchmark::kMillisecond);
BENCHMARK(squareBlur26)->Name("color_blur/SquareBlur/Size26_r249")->Unit(benchmark::kMillisecond);
BENCHMARK(squareBlur27)->Name("color_blur/SquareBlur/Size27_r259")->Unit(benchmark::kMillisecond);
BENCHMARK(squareBlur100)->Name("color_blur/SquareBlur/Size100_r960")->Unit(benchmark::kMillisecond);
BENCHMARK(glow)->Name("color_blur/Glow/Blur10")->Unit(benchmark::kMillisecond);
BENCHMARK(maskmate)->Name("color_blur/Maskmate/defaults")->Unit(benchmark::kMillisecond);
MORVANE_PRIMITIVE_BENCH(squareblur_box_r259, ours, boxOurs);
MORVANE_PRIMITIVE_BENCH(squareblur_box_r259, opencv, boxOpenCV);

}  // namespace
}  // namespace morvane
