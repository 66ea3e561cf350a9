// The frame pair, parameter block and per-frame loops shared by the effect benchmarks.
#ifndef MORVANE_BENCH_SUPPORT_EFFECT_FRAMES_H
#define MORVANE_BENCH_SUPPORT_EFFECT_FRAMES_H

#include <cstring>
#include <initializer_list>
#include <vector>

#include "morvane/plugin.h"
#include "support/bench.h"

namespace morvane {
namespace bench {

// A source frame of the benchmark size and a destination of the same size.
struct EffectFrames {
    int width;
    int height;
    std::vector<uint8_t> src;
    std::vector<uint8_t> dst;
};

inline EffectFrames makeEffectFrames(uint32_t seed) {
    const FrameSize size = frameSize();
    EffectFrames out{size.width, size.height, makeTestFrame(size.width, size.height, seed), {}};
    out.dst.resize(out.src.size());
    return out;
}

// A parameter block for effect id with the given values in order.
inline _tagEffectParams makeBlock(int id, std::initializer_list<double> values) {
    _tagEffectParams p;
    std::memset(&p, 0, sizeof p);
    p.effectId = id;
    int i = 0;
    for (double v : values) p.values[i++] = v;
    return p;
}

// A plain copy of the frame: the yardstick of the effect rows.
inline void copyFrame(benchmark::State& state, EffectFrames& f) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.dst.data());
        std::memcpy(f.dst.data(), f.src.data(), f.src.size());
        benchmark::ClobberMemory();
    }
}

// Steady frames of one effect with one parameter block (one warm-up frame first).
template <class Effect>
void runEffectFrames(benchmark::State& state, EffectFrames& f, _tagEffectParams params) {
    Effect fx(f.width, f.height);
    fx.DoEffect(f.src.data(), f.dst.data(), &params);
    for (auto _ : state) {
        fx.DoEffect(f.src.data(), f.dst.data(), &params);
        benchmark::DoNotOptimize(f.dst.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace bench
}  // namespace morvane

#endif
