// Background patterns at the catalogue frame size, each on a fresh copy of the test frame.
#include <cstring>
#include <functional>
#include <string>

#include "effects/fills/BackGroundEffect.h"
#include "support/bench.h"

namespace {

using morvane::BackGroundEffect;

void runPattern(benchmark::State& state,
                const std::function<void(unsigned char*, int, int)>& draw) {
    const auto size = morvane::bench::frameSize();
    const std::vector<uint8_t> source = morvane::bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> buf = source;
    for (auto _ : state) {
        std::memcpy(buf.data(), source.data(), source.size());
        draw(buf.data(), size.width, size.height);
        benchmark::DoNotOptimize(buf.data());
    }
}

struct Registrar {
    Registrar() {
        const std::pair<const char*, std::function<void(unsigned char*, int, int)>> patterns[] = {
            {"threeD",
             [](unsigned char* b, int w, int h) { BackGroundEffect::threeD(b, w, h, 0.5f); }},
            {"wave", [](unsigned char* b, int w,
                        int h) { BackGroundEffect::wave(b, w, h, w / 2, h / 2, 0); }},
            {"mosic",
             [](unsigned char* b, int w, int h) { BackGroundEffect::mosic(b, w, h, 0.5f); }},
            {"hola", [](unsigned char* b, int w, int h) { BackGroundEffect::hola(b, w, h, 0); }},
            {"oyster",
             [](unsigned char* b, int w, int h) { BackGroundEffect::oyster(b, w, h, 0.5f); }},
            {"frosted",
             [](unsigned char* b, int w, int h) { BackGroundEffect::frosted(b, w, h, 0.5f); }},
            {"noise",
             [](unsigned char* b, int w, int h) { BackGroundEffect::noise(b, w, h, 0.5f); }},
            {"rippleH",
             [](unsigned char* b, int w, int h) { BackGroundEffect::rippleH(b, w, h, 0.5f); }},
            {"gray", [](unsigned char* b, int w, int h) { BackGroundEffect::gray(b, w, h, 0); }},
        };
        for (const auto& p : patterns) {
            auto draw = p.second;
            benchmark::RegisterBenchmark(("pattern/" + std::string(p.first)).c_str(),
                                         [draw](benchmark::State& s) { runPattern(s, draw); })
                ->Unit(benchmark::kMillisecond);
        }
    }
} registrar;

}  // namespace
