// Edge, relief and posterise effects at 1920x1080, each through DoEffect with a typical
// block, against a plain frame copy measured in the same run. Registers its benchmarks
// only; the main comes from support/main.cpp.
#include <cstring>
#include <vector>

#include "effects/edges/Carve.h"
#include "effects/edges/CartoonFilter.h"
#include "effects/edges/EdgeglowFilter.h"
#include "effects/edges/Emboss.h"
#include "effects/edges/Sharpen.h"
#include "effects/edges/Soble.h"
#include "effects/edges/ThreeLay.h"
#include "effects/edges/TwoLay.h"
#include "support/bench.h"

namespace morvane {
namespace {

// Times eight effect classes through one template, run, on frames of a fixed size. Each small
// wrapper supplies a class, an effect id and the leading parameter values; run builds the block,
// constructs the effect, renders one untimed frame and then times DoEffect from src to dst.
// memcpyFrame gives the floor to compare with.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void memcpyFrame(benchmark::State& state) {
    const std::vector<uint8_t> src = bench::makeTestFrame(kWidth, kHeight);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        // Letting the pointer escape before the copy makes ClobberMemory treat dst as observed;
        // otherwise the optimiser could drop the memcpy.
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
    // Slots without a supplied value stay 0 from the memset, and values past the eighth are
    // ignored.
    for (size_t i = 0; i < values.size() && i < 8; ++i) params.values[i] = values[i];
    // DoEffect gets bare pointers, so the size given here must match the one src and dst were
    // allocated for.
    Effect fx(kWidth, kHeight);
    // Keeps any one-off work of the first call out of the timing.
    fx.DoEffect(src.data(), dst.data(), &params);
    for (auto _ : state) {
        fx.DoEffect(src.data(), dst.data(), &params);
        benchmark::ClobberMemory();
    }
}

// An empty list leaves every parameter value at 0.
void soble(benchmark::State& s) { run<CSoble>(s, 37, {}); }
void edgeglow(benchmark::State& s) { run<CEdgeglowFilter>(s, 29, {20, 100, 0}); }
// Same id and frame arguments as edgeglow; only values[2] changes, from 0 to 50.
void edgeglowDarken(benchmark::State& s) { run<CEdgeglowFilter>(s, 29, {20, 100, 50}); }
void emboss(benchmark::State& s) { run<CEmboss>(s, 1, {0, 50}); }
void carve(benchmark::State& s) { run<CCarve>(s, 10, {20, 50}); }
void sharpen(benchmark::State& s) { run<CSharpen>(s, 12, {128}); }
void cartoon(benchmark::State& s) { run<CCartoonFilter>(s, 33, {50, 1}); }
// Differs from cartoon only in values[1], 10 instead of 1.
void cartoonWide(benchmark::State& s) { run<CCartoonFilter>(s, 33, {50, 10}); }
void twoLay(benchmark::State& s) { run<CTwoLay>(s, 35, {}); }
void threeLay(benchmark::State& s) { run<CThreeLay>(s, 36, {}); }

BENCHMARK(memcpyFrame)->Name("color_edges/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(soble)->Name("color_edges/Soble")->Unit(benchmark::kMillisecond);
BENCHMARK(edgeglow)->Name("color_edges/Edgeglow")->Unit(benchmark::kMillisecond);
BENCHMARK(edgeglowDarken)->Name("color_edges/Edgeglow/Redscale50")->Unit(benchmark::kMillisecond);
BENCHMARK(emboss)->Name("color_edges/Emboss")->Unit(benchmark::kMillisecond);
BENCHMARK(carve)->Name("color_edges/Carve")->Unit(benchmark::kMillisecond);
BENCHMARK(sharpen)->Name("color_edges/Sharpen")->Unit(benchmark::kMillisecond);
BENCHMARK(cartoon)->Name("color_edges/Cartoon")->Unit(benchmark::kMillisecond);
BENCHMARK(cartoonWide)->Name("color_edges/Cartoon/DiffSpace10")->Unit(benchmark::kMillisecond);
BENCHMARK(twoLay)->Name("color_edges/TwoLay")->Unit(benchmark::kMillisecond);
BENCHMARK(threeLay)->Name("color_edges/ThreeLay")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvane
