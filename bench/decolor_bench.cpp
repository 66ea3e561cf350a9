// Decolourisation toolkits at frame size: the band pass of each histogram set (float hue,
// integer division, reciprocal table) and the keep-mask pass with its dilation. Compare
// each with frame/memcpy; the table-driven set is the one meant to be fast.
#include <cstring>
#include <vector>

#include "engine/decolor/decolor.h"
#include "support/bench.h"

namespace {

struct BenchFrame {
    std::vector<uint8_t> source, pixels;
    int width, height, stride;
    BenchFrame() {
        const auto size = morvane::bench::frameSize();
        width = size.width;
        height = size.height;
        stride = width * 4;
        source = morvane::bench::makeTestFrame(width, height);
        pixels = source;
    }
    // The routines grey in place: each run starts from the test frame again (untimed).
    void restore(benchmark::State& state) {
        state.PauseTiming();
        std::memcpy(pixels.data(), source.data(), source.size());
        state.ResumeTiming();
    }
};

void bandFL(benchmark::State& state) {
    BenchFrame f;
    for (auto _ : state) {
        f.restore(state);
        DoDecolorizationFL_BGRA(f.pixels.data(), f.width, f.height, f.stride, 120.0f, 20.0f);
        benchmark::DoNotOptimize(f.pixels.data());
    }
}

void bandInt(benchmark::State& state) {
    BenchFrame f;
    for (auto _ : state) {
        f.restore(state);
        DoDecolorizationInt_BGRA(f.pixels.data(), f.width, f.height, f.stride, 85, 14);
        benchmark::DoNotOptimize(f.pixels.data());
    }
}

void bandIntOpt(benchmark::State& state) {
    BenchFrame f;
    for (auto _ : state) {
        f.restore(state);
        DoDecolorizationIntOpt_BGRA(f.pixels.data(), f.width, f.height, f.stride, 85, 14);
        benchmark::DoNotOptimize(f.pixels.data());
    }
}

void withDilation(benchmark::State& state) {
    BenchFrame f;
    std::vector<uint8_t> tags(static_cast<size_t>(MemSizeDecolorWithDilation(f.width, f.height)));
    uint8_t* mask = tags.data();
    uint8_t* wide = tags.data() + static_cast<size_t>(f.width) * f.height;
    int counts[9] = {0, 0, 0, 10, 0, 0, 0, 0, 1};  // green wins
    for (auto _ : state) {
        f.restore(state);
        GenDecolorPixelTagMatrix(mask, f.width, f.width, f.height, f.pixels.data(), f.stride,
                                 counts);
        std::memcpy(wide, mask, static_cast<size_t>(f.width) * f.height);
        DilateBinaryImg(mask, wide, f.width, f.height, f.width);
        DoDecolorizationWithDilation(wide, f.width, f.width, f.height, f.pixels.data(), f.stride);
        benchmark::DoNotOptimize(f.pixels.data());
    }
}

BENCHMARK(bandFL)->Name("decolor/band_fl")->Unit(benchmark::kMillisecond);
BENCHMARK(bandInt)->Name("decolor/band_int")->Unit(benchmark::kMillisecond);
BENCHMARK(bandIntOpt)->Name("decolor/band_int_opt")->Unit(benchmark::kMillisecond);
BENCHMARK(withDilation)->Name("decolor/with_dilation")->Unit(benchmark::kMillisecond);

}  // namespace
