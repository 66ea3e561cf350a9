// The warp family at the benchmark frame size (1920x1080 by default), one thread: every
// routine run through the engine as a host runs it (the frame copy included), against a
// plain memcpy of the same frame. The coordinate-map warps are measured on their cached
// map and, apart, with the map rebuilt on every frame (a parameter moving each frame).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/core.h"
#include "support/bench.h"

namespace {

using morvane::bench::frameSize;
using morvane::bench::makeTestFrame;

struct Warp {
    int id;
    const char* name;
};
const Warp kWarps[] = {
    {1025, "oil"},   {1026, "sharpen"},  {1027, "blur"},   {1028, "sketch"},  {1029, "neon"},
    {1030, "shake"}, {1031, "ripple"},   {1032, "tunnel"}, {1033, "enlarge"}, {1034, "narrow"},
    {1035, "whirl"}, {1038, "sketch-b"}, {1039, "neon-b"}, {1040, "pencil"},
};

AME_IMAGE frameRecord(std::vector<uint8_t>& bits, int w, int h) {
    AME_IMAGE img{};
    img.size = 32;
    img.width = w;
    img.height = h;
    img.bitCount = 32;
    img.stride = w * 4;
    img.dataSize = w * h * 4;
    img.bits = bits.data();
    return img;
}

void warpMemcpy(benchmark::State& state) {
    const auto size = frameSize();
    const std::vector<uint8_t> src = makeTestFrame(size.width, size.height);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(src.size()));
}

// rebuildBits: change bits set before every frame (0: the cached tables and maps).
void runWarp(benchmark::State& state, int id, int rebuildBits) {
    const auto size = frameSize();
    std::vector<uint8_t> bits = makeTestFrame(size.width, size.height);
    AME_IMAGE img = frameRecord(bits, size.width, size.height);
    AME_INST* inst = nullptr;
    if (CreateAmEffect(reinterpret_cast<void**>(&inst), id) != 0) {
        state.SkipWithError("CreateAmEffect failed");
        return;
    }
    inst->param1 = 70;
    inst->posX = 45;
    inst->posY = 55;
    if (ExcuteAmEffect(inst, &img, nullptr) != 0) {
        state.SkipWithError("ExcuteAmEffect failed");
        ReleaseAmEffect(inst);
        return;
    }
    for (auto _ : state) {
        inst->changeBits |= rebuildBits;
        ExcuteAmEffect(inst, &img, nullptr);
        benchmark::DoNotOptimize(bits.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * img.dataSize);
    ReleaseAmEffect(inst);
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("warp/memcpy", warpMemcpy)->Unit(benchmark::kMillisecond);
    for (const Warp& w : kWarps) {
        const int id = w.id;
        benchmark::RegisterBenchmark(("warp/" + std::to_string(id) + "-" + w.name).c_str(),
                                     [id](benchmark::State& s) { runWarp(s, id, 0); })
            ->Unit(benchmark::kMillisecond);
    }
    for (const Warp& w : kWarps) {
        if (w.id < 1032 || w.id > 1035) continue;
        const int id = w.id;
        benchmark::RegisterBenchmark(
            ("warp/" + std::to_string(id) + "-" + w.name + "-rebuild").c_str(),
            [id](benchmark::State& s) { runWarp(s, id, AME_CHANGE_POSITION); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
