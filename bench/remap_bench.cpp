// remap32 with the nearest and bilinear interpolators against cv::remap on the same map,
// and the corner-pin and defish effects against a plain frame copy, at 1920x1080, one
// thread. The effects' first frame (map construction) is timed apart.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "effects/lens/DefishFilter.h"
#include "effects/lens/OrnerFilter.h"
#include "morvane/primitives.h"

namespace {

// Compares remap32 with cv::remap, then times two geometry effects with and without their set-up
// cost. The benchmarks share one lazily built Fixture holding the source frame, the destination
// and the coordinate map, all sized from these two constants, and each run overwrites the same
// destination. The remap pairs differ only in the interpolator or flag they pass on. The effects
// do not take the fixture's map, so effectFrames makes one call before timing, while
// effectFirstFrame creates a new effect in every iteration.
constexpr int kW = 1920;
constexpr int kH = 1080;

std::vector<unsigned char> testFrame() {
    std::vector<unsigned char> f(4 * static_cast<std::size_t>(kW) * kH);
    // The fixed seed gives the same bytes in every run, which keeps timings comparable.
    std::mt19937 rng(7);
    for (auto& b : f) b = static_cast<unsigned char>(rng());
    return f;
}

// A rotation by 7 degrees with a 0.93 zoom about the centre: every pixel reads a different
// place, some fall outside (x <= 0 marks them, as the effects' maps do).
std::vector<float> testMap() {
    std::vector<float> map(2 * static_cast<std::size_t>(kW) * kH);
    const double a = 7.0 * 3.14159265358979 / 180.0, s = 1.0 / 0.93;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const double dx = x - kW / 2.0, dy = y - kH / 2.0;
            // The map runs from destination to source, so a 0.93 zoom divides the offsets. For
            // destination (0, 0) the offsets are (-960, -540), which give about (6, -162); y is
            // outside, so both values become -1.
            double sx = s * (std::cos(a) * dx - std::sin(a) * dy) + kW / 2.0;
            double sy = s * (std::sin(a) * dx + std::cos(a) * dy) + kH / 2.0;
            // The upper limits leave room for the right and lower neighbours that bilinear
            // sampling reads: x below 1919 means the neighbour is at most column 1919.
            if (!(sx > 0 && sx < kW - 1 && sy > 0 && sy < kH - 1)) sx = sy = -1.0;
            const std::size_t i = static_cast<std::size_t>(y) * kW + x;
            // Coordinates are interleaved as x, y, the layout that CV_32FC2 expects in opencv().
            // Pixel (1, 1) has i = 1921 and fills entries 3842 and 3843.
            map[2 * i] = static_cast<float>(sx);
            map[2 * i + 1] = static_cast<float>(sy);
        }
    }
    return map;
}

struct Fixture {
    std::vector<unsigned char> src = testFrame();
    // Sized from src, so src must stay declared before dst; members are initialised in declaration
    // order.
    std::vector<unsigned char> dst = std::vector<unsigned char>(src.size());
    std::vector<float> map = testMap();
};

Fixture& fixture() {
    // Built on the first call and reused afterwards. Callers fetch it before their loops, so its
    // construction is not timed.
    static Fixture f;
    return f;
}

void ours(benchmark::State& state, interp_func f) {
    Fixture& fx = fixture();
    for (auto _ : state) {
        // The fill colour 0xFF000000 is opaque black, the counterpart of the (0, 0, 0, 255) border
        // value given to cv::remap.
        remap32(kW, kH, kW, kH, fx.src.data(), fx.dst.data(), fx.map.data(), 0xFF000000u, f);
        benchmark::DoNotOptimize(fx.dst.data());
        benchmark::ClobberMemory();
    }
}

void opencv(benchmark::State& state, int interpolation) {
    Fixture& fx = fixture();
    cv::Mat src(kH, kW, CV_8UC4, fx.src.data());
    cv::Mat dst(kH, kW, CV_8UC4, fx.dst.data());
    cv::Mat map(kH, kW, CV_32FC2, fx.map.data());
    for (auto _ : state) {
        cv::remap(src, dst, map, cv::noArray(), interpolation, cv::BORDER_CONSTANT,
                  cv::Scalar(0, 0, 0, 255));
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
}

void BM_RemapNearestOurs(benchmark::State& s) { ours(s, interpNN_b32); }
void BM_RemapNearestOpenCV(benchmark::State& s) { opencv(s, cv::INTER_NEAREST); }
void BM_RemapBilinearOurs(benchmark::State& s) { ours(s, interpBL_b32); }
void BM_RemapBilinearOpenCV(benchmark::State& s) { opencv(s, cv::INTER_LINEAR); }

BENCHMARK(BM_RemapNearestOurs)->Name("prim/remap_nearest/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemapNearestOpenCV)->Name("prim/remap_nearest/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemapBilinearOurs)->Name("prim/remap_bilinear/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemapBilinearOpenCV)
    ->Name("prim/remap_bilinear/opencv")
    ->Unit(benchmark::kMillisecond);

void BM_FrameMemcpy(benchmark::State& state) {
    Fixture& fx = fixture();
    for (auto _ : state) {
        std::memcpy(fx.dst.data(), fx.src.data(), fx.src.size());
        benchmark::DoNotOptimize(fx.dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameMemcpy)->Name("ref/memcpy_frame")->Unit(benchmark::kMillisecond);

// Steady frames: the map is built before timing starts.
template <class Effect>
void effectFrames(benchmark::State& state) {
    Fixture& fx = fixture();
    Effect effect(kW, kH);
    _tagEffectParams params = {};
    effect.DoEffect(fx.src.data(), fx.dst.data(), &params);
    for (auto _ : state) {
        effect.DoEffect(fx.src.data(), fx.dst.data(), &params);
        benchmark::DoNotOptimize(fx.dst.data());
        benchmark::ClobberMemory();
    }
}

// The first frame, map construction included.
template <class Effect>
void effectFirstFrame(benchmark::State& state) {
    Fixture& fx = fixture();
    _tagEffectParams params = {};
    for (auto _ : state) {
        // Construction and destruction both fall inside the timed loop, as the map must be built
        // afresh each time.
        Effect effect(kW, kH);
        effect.DoEffect(fx.src.data(), fx.dst.data(), &params);
        benchmark::DoNotOptimize(fx.dst.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(effectFrames<morvane::COrnerFilter>)
    ->Name("effect/65_COrner")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(effectFrames<morvane::CDefishFilter>)
    ->Name("effect/66_Defish")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(effectFirstFrame<morvane::COrnerFilter>)
    ->Name("effect/65_COrner/first_frame")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(effectFirstFrame<morvane::CDefishFilter>)
    ->Name("effect/66_Defish/first_frame")
    ->Unit(benchmark::kMillisecond);

}  // namespace
