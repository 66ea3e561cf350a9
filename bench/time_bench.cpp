// Frame-buffer effects at 1920x1080 against a plain frame copy: each keeps earlier frames,
// so the cost to watch is how many frame-sized passes it makes per frame. Registers its
// benchmarks only; the main comes from benchmark_main.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/time/Baltan.h"
#include "effects/time/Delay.h"
#include "effects/time/DelayGrab.h"
#include "effects/time/Nervous.h"
#include "effects/time/VertigoFilter.h"

namespace morvane {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSequence = 4;  // distinct frames fed in turn, so histories see change

std::vector<std::vector<unsigned char>> frames() {
    std::vector<std::vector<unsigned char>> out;
    for (int f = 0; f < kSequence; ++f) {
        std::vector<unsigned char> frame(static_cast<size_t>(kWidth) * kHeight * 4);
        uint32_t x = 12345u + 977u * f;
        for (size_t i = 0; i < frame.size(); ++i) {
            x = x * 1664525u + 1013904223u;
            // Smooth gradients plus a little noise.
            frame[i] =
                static_cast<unsigned char>(((i / 4) % kWidth) / 8 + (i % 4) * 40 + (x >> 29));
        }
        out.push_back(std::move(frame));
    }
    return out;
}

void memcpyFrame(benchmark::State& state) {
    const auto src = frames();
    std::vector<unsigned char> dst(src[0].size());
    size_t k = 0;
    for (auto _ : state) {
        std::memcpy(dst.data(), src[k++ % kSequence].data(), dst.size());
        benchmark::ClobberMemory();
    }
}

// Renders frames in turn; params(k) gives the block of frame k.
template <class Effect, class Params>
void run(benchmark::State& state, Params params) {
    const auto src = frames();
    std::vector<unsigned char> dst(src[0].size());
    Effect fx(kWidth, kHeight);
    long k = 0;
    // Enough frames to fill every history (Nervous keeps 32), so no first touch is timed.
    for (int warm = 0; warm < 40; ++warm, ++k) {
        _tagEffectParams p = params(k);
        fx.DoEffect(const_cast<unsigned char*>(src[k % kSequence].data()), dst.data(), &p);
    }
    for (auto _ : state) {
        _tagEffectParams p = params(k);
        fx.DoEffect(const_cast<unsigned char*>(src[k % kSequence].data()), dst.data(), &p);
        ++k;
        benchmark::ClobberMemory();
    }
}

_tagEffectParams makeBlock(int id, double v0 = 0, double v1 = 0) {
    _tagEffectParams p;
    std::memset(&p, 0, sizeof p);
    p.effectId = id;
    p.values[0] = v0;
    p.values[1] = v1;
    return p;
}

void nervous(benchmark::State& s) {
    run<CNervous>(s, [](long) { return makeBlock(64, 1); });
}
void baltan(benchmark::State& s) {
    run<CBaltan>(s, [](long) { return makeBlock(59); });
}
void giddiness(benchmark::State& s) {
    run<CVertigoFilter>(s, [](long) { return makeBlock(16, 1, 4); });
}
void delayGrab(benchmark::State& s) {
    const double blockSize = static_cast<double>(s.range(0));
    run<CDelayGrab>(s, [blockSize](long) { return makeBlock(61, 4, blockSize); });
}
void delay(benchmark::State& s) {
    // Stamps 40 apart with a delay of 200: six frames held, one copy in and one out.
    run<CDelay>(s, [](long k) { return makeBlock(60, 200, 40.0 * k); });
}

BENCHMARK(memcpyFrame)->Name("time/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(nervous)->Name("time/Nervous")->Unit(benchmark::kMillisecond);
BENCHMARK(baltan)->Name("time/Baltan")->Unit(benchmark::kMillisecond);
BENCHMARK(giddiness)->Name("time/Giddiness")->Unit(benchmark::kMillisecond);
BENCHMARK(delayGrab)->Name("time/DelayGrab")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(delay)->Name("time/Delay")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvane
