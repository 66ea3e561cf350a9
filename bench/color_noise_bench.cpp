// Noise, Ising, cluster and canvas effects at 1920x1080, each through DoEffect with a
// typical block, against a plain frame copy measured in the same run; the cluster also
// with its plain per-pixel and four-wide loops, to show what the wider loops buy. Registers its
// benchmarks only; the main comes from support/main.cpp.
#include <cstring>
#include <vector>

#include "effects/noise/Canvas.h"
#include "effects/noise/Cluster.h"
#include "effects/noise/IsingFilter.h"
#include "effects/noise/NoiseFilter.h"
#include "framework/random.h"
#include "framework/vector_path.h"
#include "support/bench.h"

namespace morvane {
namespace {

// Times four effect classes at a fixed frame size, some with more than one parameter set. The
// wrappers hand a class, id and values to run, which seeds the random generator, constructs the
// effect, renders one untimed frame and times further DoEffect calls. clusterLoop wraps run for
// the cluster effect and pins a chosen loop around it, a setting that lives outside the effect
// object and so must be undone afterwards.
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
    // Seeding comes before construction, so draws made by the constructor or by any frame start
    // from the same state each time run is entered, whichever rows ran before.
    seedRandom(1);
    Effect fx(kWidth, kHeight);
    // This untimed frame also uses up random numbers if the effect draws any per frame, so
    // removing it would shift the sequence the timed frames see.
    fx.DoEffect(src.data(), dst.data(), &params);
    for (auto _ : state) {
        fx.DoEffect(src.data(), dst.data(), &params);
        benchmark::ClobberMemory();
    }
}

void noise(benchmark::State& s) { run<CNoiseFilter>(s, 51, {3, 1}); }
void noiseDense(benchmark::State& s) { run<CNoiseFilter>(s, 51, {100, 1}); }
void ising(benchmark::State& s) { run<CIsingFilter>(s, 52, {0, 0}); }
void isingBlack(benchmark::State& s) { run<CIsingFilter>(s, 52, {1, 0}); }
void cluster(benchmark::State& s) { run<CCluster>(s, 22, {20, 10}); }
void cluster40(benchmark::State& s) { run<CCluster>(s, 22, {40, 10}); }
void clusterLoop(benchmark::State& s, VectorPath path) {
    if (!vectorPathAvailable(path)) {
        s.SkipWithError("not available on this processor");
        return;
    }
    pinVectorPathForTests(path);
    run<CCluster>(s, 22, {20, 10});
    unpinVectorPathForTests();
}
void clusterPlain(benchmark::State& s) { clusterLoop(s, VectorPath::Plain); }
void clusterSse2(benchmark::State& s) { clusterLoop(s, VectorPath::Sse2); }
void canvas(benchmark::State& s) { run<CCanvas>(s, 11, {10}); }

BENCHMARK(memcpyFrame)->Name("color_noise/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(noise)->Name("color_noise/Noise")->Unit(benchmark::kMillisecond);
BENCHMARK(noiseDense)->Name("color_noise/Noise/Density100")->Unit(benchmark::kMillisecond);
BENCHMARK(ising)->Name("color_noise/Ising")->Unit(benchmark::kMillisecond);
BENCHMARK(isingBlack)->Name("color_noise/Ising/FillBlack")->Unit(benchmark::kMillisecond);
BENCHMARK(cluster)->Name("color_noise/Cluster")->Unit(benchmark::kMillisecond);
BENCHMARK(cluster40)->Name("color_noise/Cluster/Num40")->Unit(benchmark::kMillisecond);
BENCHMARK(clusterPlain)->Name("color_noise/Cluster/PlainLoop")->Unit(benchmark::kMillisecond);
BENCHMARK(clusterSse2)->Name("color_noise/Cluster/Sse2Loop")->Unit(benchmark::kMillisecond);
BENCHMARK(canvas)->Name("color_noise/Canvas")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvane
