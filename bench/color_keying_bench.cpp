// Keying, selection and coloured-light effects at the benchmark frame size (1920x1080
// unless --morvane_size says otherwise), each through its DoEffect on one thread, against
// a plain frame memcpy measured in the same run. Each is one pass over the frame: integer
// alpha for the keying, three table reads and a few float operations per pixel for the
// selection, one table per colour byte for the light modes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "effects/keying/BlueScreen.h"
#include "effects/keying/MergeFilterWithLight.h"
#include "effects/keying/Select.h"
#include "support/bench.h"

namespace morvane {
namespace {

_tagEffectParams makeBlock(int id, double v0 = 0, double v1 = 0, double v2 = 0) {
    _tagEffectParams p;
    std::memset(&p, 0, sizeof p);
    p.effectId = id;
    p.values[0] = v0;
    p.values[1] = v1;
    p.values[2] = v2;
    return p;
}

void frameCopy(benchmark::State& state) {
    const bench::FrameSize size = bench::frameSize();
    const std::vector<uint8_t> src = bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(dst.data());
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(src.size()));
}

void runEffect(benchmark::State& state, CBaseFilterProc& fx, _tagEffectParams params) {
    const bench::FrameSize size = bench::frameSize();
    std::vector<uint8_t> src = bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> dst(src.size());
    fx.DoEffect(src.data(), dst.data(), &params);  // first-frame tables outside the timing
    for (auto _ : state) {
        fx.DoEffect(src.data(), dst.data(), &params);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(src.size()));
}

void blueScreen(benchmark::State& s) {
    const bench::FrameSize size = bench::frameSize();
    CBlueScreen fx(size.width, size.height);
    runEffect(s, fx, makeBlock(40));
}

void selectRange(benchmark::State& s) {
    const bench::FrameSize size = bench::frameSize();
    CSelect fx(size.width, size.height);
    runEffect(s, fx, makeBlock(67));
}

void light(benchmark::State& s, int id) {
    const bench::FrameSize size = bench::frameSize();
    CMergeFilterWithLight fx(size.width, size.height);
    fx.Init(id - 357, L"");
    runEffect(s, fx, makeBlock(id, 35, 230, 50));
}

void lightBlue(benchmark::State& s) { light(s, 357); }
void lightGreen(benchmark::State& s) { light(s, 358); }
void lightRed(benchmark::State& s) { light(s, 359); }
void lightAdaptive(benchmark::State& s) { light(s, 360); }

BENCHMARK(frameCopy)->Name("color_keying/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(blueScreen)->Name("color_keying/BlueScreen")->Unit(benchmark::kMillisecond);
BENCHMARK(selectRange)->Name("color_keying/Select")->Unit(benchmark::kMillisecond);
BENCHMARK(lightBlue)->Name("color_keying/LightWithBlue")->Unit(benchmark::kMillisecond);
BENCHMARK(lightGreen)->Name("color_keying/LightWithGreen")->Unit(benchmark::kMillisecond);
BENCHMARK(lightRed)->Name("color_keying/LightWithRed")->Unit(benchmark::kMillisecond);
BENCHMARK(lightAdaptive)->Name("color_keying/LightWithAdaptive")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvane
