// The water effects against a plain frame copy, on waves that have had time to spread, and
// their two inner passes against the OpenCV routines doing comparable work: the wave step
// (an 8-neighbour integer stencil) against a 3x3 cv::filter2D, and the refraction (a
// whole-pixel gather) against a nearest-neighbour cv::remap with precomputed maps.
// Registers benchmarks only; the main comes from support/main.cpp.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "effects/water/RainDrop.h"
#include "effects/water/WaterRipple.h"
#include "effects/water/WaterSuffer.h"
#include "effects/water/WaterSwirl.h"
#include "effects/water/water_surface.h"
#include "support/bench.h"

namespace morvane {
namespace {

constexpr int kWarmUpFrames = 60;

void memcpyFrame(benchmark::State& state) {
    const bench::FrameSize size = bench::frameSize();
    const std::vector<uint8_t> src = bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), dst.size());
        benchmark::ClobberMemory();
    }
}

// Effect needs a (width, height) constructor and a DoEffect taking source, destination and
// parameters. The values fill p.values from index 0, so the list must not be longer than that
// array.
template <class Effect>
void run(benchmark::State& state, int id, std::vector<double> values) {
    const bench::FrameSize size = bench::frameSize();
    std::vector<uint8_t> src = bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> dst(src.size());
    Effect fx(size.width, size.height);
    _tagEffectParams p;
    // Values missing from the list stay zero; suffer passes none at all.
    std::memset(&p, 0, sizeof p);
    p.effectId = id;
    for (size_t i = 0; i < values.size(); ++i) p.values[i] = values[i];
    // The warm-up uses the same instance as the timed loop, so the waves carry over. It is
    // repeated whenever the library calls the function again, since fx is built anew.
    for (int f = 0; f < kWarmUpFrames; ++f) fx.DoEffect(src.data(), dst.data(), &p);
    for (auto _ : state) {
        fx.DoEffect(src.data(), dst.data(), &p);
        benchmark::ClobberMemory();
    }
}

void ripple(benchmark::State& s) { run<CWaterRipple>(s, 34, {71, 349}); }
void ripplePeak(benchmark::State& s) { run<CWaterRipple>(s, 34, {100, 1000}); }
void swirl(benchmark::State& s) { run<CWaterSwirl>(s, 62, {59, 4, 50, 40}); }
void suffer(benchmark::State& s) { run<CWaterSuffer>(s, 69, {}); }
void rain(benchmark::State& s) { run<CRainDrop>(s, 72, {100, 10, 321}); }

// A field with waves everywhere: a few hundred ripple frames' worth of drops, spread.
struct Field {
    int w, h;
    water::Surface surface;
    std::vector<uint8_t> src, dst;
    Field() : w(bench::frameSize().width), h(bench::frameSize().height), surface(w, h) {
        surface.allocate();
        src = bench::makeTestFrame(w, h);
        dst.resize(src.size());
        surface.takeCopy(src.data());
        uint32_t s = 1;
        for (int step = 0; step < 40; ++step) {
            const int64_t x = water::nextState(s) % w, y = water::nextState(s) % h;
            surface.forDisc(x, y, 30, step & 1,
                            [](int32_t& c, int64_t d2) { c += static_cast<int32_t>(900 - d2); });
            surface.calc((step & 1) ^ 1, 4);
        }
    }
};

void stepOurs(benchmark::State& state) {
    Field f;
    int page = 0;
    for (auto _ : state) {
        // The first call is calc(1, 4), which continues the alternation that the Field constructor
        // ended with page 0.
        f.surface.calc(page ^ 1, 4);
        page ^= 1;
        benchmark::ClobberMemory();
    }
}

void stepOpenCv(benchmark::State& state) {
    Field f;
    cv::Mat in(f.h, f.w, CV_32F), out(f.h, f.w, CV_32F);
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            in.at<float>(y, x) = static_cast<float>(f.surface.page(0)[y * f.w + x]);
    const cv::Mat kernel =
        (cv::Mat_<float>(3, 3) << 0.25f, 0.25f, 0.25f, 0.25f, 0, 0.25f, 0.25f, 0.25f, 0.25f);
    for (auto _ : state) {
        cv::filter2D(in, out, CV_32F, kernel);
        benchmark::ClobberMemory();
    }
}

void refractOurs(benchmark::State& state) {
    Field f;
    for (auto _ : state) {
        // The surface is not stepped here, so each iteration draws the same waves.
        f.surface.drawPairs(0, 1, f.dst.data());
        benchmark::ClobberMemory();
    }
}

void refractOpenCv(benchmark::State& state) {
    Field f;
    // Both headers wrap the Field's own vectors without copying, so f has to outlive them.
    cv::Mat src(f.h, f.w, CV_8UC4, f.src.data()), dst(f.h, f.w, CV_8UC4, f.dst.data());
    cv::Mat mapX(f.h, f.w, CV_32F), mapY(f.h, f.w, CV_32F);
    const int32_t* h = f.surface.page(0);
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const int k = y * f.w + x;
            // The shift is the height difference to the right-hand neighbour over 8, in whole
            // pixels: 40 against 0 reads 5 columns further right. The shift rounds down, so a
            // difference of -1 already moves one column left.
            mapX.at<float>(y, x) = static_cast<float>(x + ((h[k] - h[k + 1]) >> 3));
            mapY.at<float>(y, x) = static_cast<float>(y + ((h[k] - h[k + f.w]) >> 3));
        }
    for (auto _ : state) {
        // The maps hold whole numbers, so nearest-neighbour lookup loses nothing. With
        // BORDER_TRANSPARENT, pixels whose source lies outside the picture keep what dst held
        // before.
        cv::remap(src, dst, mapX, mapY, cv::INTER_NEAREST, cv::BORDER_TRANSPARENT);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(memcpyFrame)->Name("water/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(ripple)->Name("water/WaterRipple")->Unit(benchmark::kMillisecond);
BENCHMARK(ripplePeak)->Name("water/WaterRipple/max")->Unit(benchmark::kMillisecond);
BENCHMARK(swirl)->Name("water/WaterSwirl")->Unit(benchmark::kMillisecond);
BENCHMARK(suffer)->Name("water/WaterSuffer")->Unit(benchmark::kMillisecond);
BENCHMARK(rain)->Name("water/RainDrop")->Unit(benchmark::kMillisecond);
// Both sides of a pair start from a Field built the same way. Our step moves its waves on with
// each iteration, while the OpenCV one filters the same page again.
MORVANE_PRIMITIVE_BENCH(water_step, ours, stepOurs);
MORVANE_PRIMITIVE_BENCH(water_step, opencv, stepOpenCv);
MORVANE_PRIMITIVE_BENCH(water_refract, ours, refractOurs);
MORVANE_PRIMITIVE_BENCH(water_refract, opencv, refractOpenCv);

}  // namespace
}  // namespace morvane
