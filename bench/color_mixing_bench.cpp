// Colour-mixing effects at the benchmark frame size (1920x1080 unless --morvane_size says
// otherwise), each through its DoEffect on one thread, against a plain frame memcpy
// measured in the same run. Every class is a single pass over the frame; the ratio to the
// copy is the figure to watch.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "effects/mixing/BWFilter.h"
#include "effects/mixing/ColorDistanceFilter.h"
#include "effects/mixing/CoolBlue.h"
#include "effects/mixing/ExtractsRGB.h"
#include "effects/mixing/HueShift.h"
#include "effects/mixing/Invert.h"
#include "effects/mixing/Luminance.h"
#include "effects/mixing/Primaries.h"
#include "effects/mixing/Saturation.h"
#include "effects/mixing/Tint.h"
#include "support/bench.h"

namespace morvane {
namespace {

// Measures ten colour effects, each writing from src to dst, with a frame copy as the yardstick.
// One wrapper per effect builds a parameter block with makeBlock and passes it to run, which
// constructs the effect, makes one untimed call and times the rest. Effects and copy both take
// their dimensions from frameSize(), so they work on equal frames. makeBlock zeroes the block and
// then fills values from index 0, so unlisted slots stay 0; it does not check the list length,
// which must fit the array (the longest here is the seven values of tint).
_tagEffectParams makeBlock(int id, std::initializer_list<double> values) {
    _tagEffectParams p;
    std::memset(&p, 0, sizeof p);
    p.effectId = id;
    int i = 0;
    for (double v : values) p.values[i++] = v;
    return p;
}

void frameCopy(benchmark::State& state) {
    const bench::FrameSize size = bench::frameSize();
    const std::vector<uint8_t> src = bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        // dst has to escape before the copy, so that ClobberMemory forces its bytes to be written
        // and the memcpy cannot be optimised away.
        benchmark::DoNotOptimize(dst.data());
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(src.size()));
}

// params is a private copy whose address goes to every DoEffect call: a change made through it
// would last into later iterations but not reach another row.
template <class Effect>
void run(benchmark::State& state, _tagEffectParams params) {
    const bench::FrameSize size = bench::frameSize();
    std::vector<uint8_t> src = bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> dst(src.size());
    // The effect learns the frame size only here, as DoEffect gets bare pointers; it must agree
    // with the size of src and dst.
    Effect fx(size.width, size.height);
    fx.DoEffect(src.data(), dst.data(), &params);  // first-use tables outside the timing
    for (auto _ : state) {
        fx.DoEffect(src.data(), dst.data(), &params);
        benchmark::ClobberMemory();
    }
    // Counts source bytes only, as frameCopy does, so the two throughput figures can be divided
    // directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(src.size()));
}

void hueShift(benchmark::State& s) { run<CHueShift>(s, makeBlock(41, {95})); }
void saturation(benchmark::State& s) { run<CSaturation>(s, makeBlock(26, {50})); }
void tint(benchmark::State& s) {
    run<CTint>(s, makeBlock(45, {140.25, 201.45, 255, 140.25, 12.75, 66.3, 32}));
}
void luminance(benchmark::State& s) { run<CLuminance>(s, makeBlock(54, {})); }
void bwFilter(benchmark::State& s) { run<CBWFilter>(s, makeBlock(46, {})); }
void coolBlue(benchmark::State& s) { run<CCoolBlue>(s, makeBlock(363, {})); }
void invert(benchmark::State& s) { run<CInvert>(s, makeBlock(71, {})); }
void primaries(benchmark::State& s) { run<CPrimaries>(s, makeBlock(42, {10})); }
// Values land in list order: values[0] and values[2] are 1, values[1] is 0.
void extractRGB(benchmark::State& s) { run<CExtractsRGB>(s, makeBlock(44, {1, 0, 1})); }
void colorDistance(benchmark::State& s) {
    run<CColorDistanceFilter>(s, makeBlock(47, {44, 21, 89}));
}

// The shared color_mixing/ prefix lets one name filter select the copy together with the effects
// compared with it.
BENCHMARK(frameCopy)->Name("color_mixing/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(hueShift)->Name("color_mixing/HueShift")->Unit(benchmark::kMillisecond);
BENCHMARK(saturation)->Name("color_mixing/Saturation")->Unit(benchmark::kMillisecond);
BENCHMARK(tint)->Name("color_mixing/Tint")->Unit(benchmark::kMillisecond);
BENCHMARK(luminance)->Name("color_mixing/Luminance")->Unit(benchmark::kMillisecond);
BENCHMARK(bwFilter)->Name("color_mixing/BWFilter")->Unit(benchmark::kMillisecond);
BENCHMARK(coolBlue)->Name("color_mixing/CoolBlue")->Unit(benchmark::kMillisecond);
BENCHMARK(invert)->Name("color_mixing/Invert")->Unit(benchmark::kMillisecond);
BENCHMARK(primaries)->Name("color_mixing/Primaries")->Unit(benchmark::kMillisecond);
BENCHMARK(extractRGB)->Name("color_mixing/ExtractRGB")->Unit(benchmark::kMillisecond);
BENCHMARK(colorDistance)->Name("color_mixing/ColorDistance")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvane
