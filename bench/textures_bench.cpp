// The generated textures (clouds, plasma, fire) at the benchmark frame size (1920x1080
// unless --morvane_size says otherwise) against a plain frame copy, one thread. The plasma
// only writes, so it also has a frame fill to compare with; the clouds' noise layers are
// drawn only when Density changes, so drawing one is timed on its own. Registers its
// benchmarks only.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "effects/texture/CloudsFilter.h"
#include "effects/texture/FireFilter.h"
#include "effects/texture/PlasmaFilter.h"
#include "framework/random.h"
#include "support/bench.h"

namespace morvane {
namespace {

_tagEffectParams makeBlock(int id, std::initializer_list<double> values) {
    _tagEffectParams p;
    std::memset(&p, 0, sizeof p);
    p.effectId = id;
    int i = 0;
    for (double v : values) p.values[i++] = v;
    return p;
}

void texturesCopy(benchmark::State& state) {
    const bench::FrameSize size = bench::frameSize();
    const std::vector<uint8_t> src = bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(dst.data());
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
}

void texturesFill(benchmark::State& state) {
    const bench::FrameSize size = bench::frameSize();
    std::vector<uint8_t> dst(static_cast<std::size_t>(size.width) * size.height * 4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dst.data());
        std::memset(dst.data(), 0x40, dst.size());
        benchmark::ClobberMemory();
    }
}

template <class Effect>
void textureFrame(benchmark::State& state, _tagEffectParams params) {
    const bench::FrameSize size = bench::frameSize();
    std::vector<uint8_t> src = bench::makeTestFrame(size.width, size.height, 3);
    std::vector<uint8_t> dst(src.size());
    seedRandom(1);
    Effect fx(size.width, size.height);
    // The first frames allocate the state and let the fire grow; not timed.
    for (int i = 0; i < 8; ++i) fx.DoEffect(src.data(), dst.data(), &params);
    for (auto _ : state) {
        fx.DoEffect(src.data(), dst.data(), &params);
        benchmark::ClobberMemory();
    }
}

void cloudsNoiseLayer(benchmark::State& state) {
    const bench::FrameSize size = bench::frameSize();
    CCloudsFilter fx(size.width, size.height);
    std::vector<int> layer(static_cast<std::size_t>(size.width) * size.height);
    seedRandom(1);
    for (auto _ : state) {
        fx.GeneratePlasma(layer.data());
        benchmark::ClobberMemory();
    }
}

void registerTextureBenchmarks() {
    auto add = [](const char* name, void (*fn)(benchmark::State&, _tagEffectParams),
                  _tagEffectParams params) {
        benchmark::RegisterBenchmark(name, fn, params)->Unit(benchmark::kMillisecond);
    };
    benchmark::RegisterBenchmark("textures/memcpy", texturesCopy)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("textures/memset", texturesFill)->Unit(benchmark::kMillisecond);
    add("textures/Clouds/preset", textureFrame<CCloudsFilter>, makeBlock(58, {3, 0, 3, 0}));
    // Linear curve at full density: clouds over much of the frame.
    add("textures/Clouds/dense", textureFrame<CCloudsFilter>, makeBlock(58, {10, 1, 10, 1}));
    add("textures/Plasma", textureFrame<CPlasmaFilter>, makeBlock(50, {}));
    add("textures/Fire/preset", textureFrame<CFireFilter>, makeBlock(57, {0, 100, 1, 60, 150}));
    // The hot line at mid height: the spread runs over half the frame only.
    add("textures/Fire/mid", textureFrame<CFireFilter>, makeBlock(57, {0, 100, 50, 60, 255}));
    benchmark::RegisterBenchmark("textures/Clouds/noiseLayer", cloudsNoiseLayer)
        ->Unit(benchmark::kMillisecond);
}

const bool kRegistered = (registerTextureBenchmarks(), true);

}  // namespace
}  // namespace morvane
