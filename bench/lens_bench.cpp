// The lens effects (fisheye, double fisheye, distort, flash, lens correction) at the
// benchmark frame size (1920x1080 unless --morvane_size says otherwise) against a plain
// frame copy, one thread. Each computes every pixel from the source in one pass, so the
// figure to watch is the ratio to the copy. Registers its benchmarks only.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "effects/lens/Distort.h"
#include "effects/lens/DoubleFisheye.h"
#include "effects/lens/FishEye.h"
#include "effects/lens/Flash.h"
#include "effects/lens/LensCorrection.h"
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

void lensCopy(benchmark::State& state) {
    const bench::FrameSize size = bench::frameSize();
    const std::vector<uint8_t> src = bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(dst.data());
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
}

template <class Effect>
void lensFrame(benchmark::State& state, _tagEffectParams params) {
    const bench::FrameSize size = bench::frameSize();
    std::vector<uint8_t> src = bench::makeTestFrame(size.width, size.height, 3);
    std::vector<uint8_t> dst(src.size());
    Effect fx(size.width, size.height);
    fx.DoEffect(src.data(), dst.data(), &params);  // first touch of dst, not timed
    for (auto _ : state) {
        fx.DoEffect(src.data(), dst.data(), &params);
        benchmark::ClobberMemory();
    }
}

void registerLensBenchmarks() {
    auto add = [](const char* name, void (*fn)(benchmark::State&, _tagEffectParams),
                  _tagEffectParams params) {
        benchmark::RegisterBenchmark(name, fn, params)->Unit(benchmark::kMillisecond);
    };
    benchmark::RegisterBenchmark("lens/memcpy", lensCopy)->Unit(benchmark::kMillisecond);
    add("lens/Fisheye/preset", lensFrame<CFishEye>, makeBlock(68, {50, 50, 100}));
    // Beyond the described range: every pixel inside the lens, a square root each.
    add("lens/Fisheye/huge", lensFrame<CFishEye>, makeBlock(68, {50, 50, 1e6}));
    add("lens/DoubleFisheye/preset", lensFrame<CDoubleFisheye>, makeBlock(70, {50}));
    add("lens/DoubleFisheye/full", lensFrame<CDoubleFisheye>, makeBlock(70, {100}));
    add("lens/Distort/preset", lensFrame<CDistort>, makeBlock(20, {100, 100}));
    add("lens/Distort/strong", lensFrame<CDistort>, makeBlock(20, {300, 200}));
    add("lens/Flash/preset", lensFrame<CFlash>, makeBlock(9, {50, 50, 80}));
    add("lens/LenCorrection/preset", lensFrame<CLensCorrection>, makeBlock(19, {50, 50, 50, 50}));
}

const bool kRegistered = (registerLensBenchmarks(), true);

}  // namespace
}  // namespace morvane
