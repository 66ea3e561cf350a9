// Jigsaw mosaics at the catalogue frame size (1920x1080 by default), called directly and run
// in place frame after frame; compare with frame/memcpy of the same run. Through the engine
// (effect/161..166) the dispatcher's two frame copies come on top.
#include <cstdint>
#include <string>
#include <vector>

#include "morvane/looks.h"
#include "support/bench.h"

namespace {

using Jigsaw = int (*)(AME_IMAGE*, AME_INST*);

void runJigsaw(benchmark::State& state, Jigsaw fn) {
    const auto size = morvane::bench::frameSize();
    std::vector<uint8_t> frame = morvane::bench::makeTestFrame(size.width, size.height);
    AME_IMAGE img{32,          size.width,     size.height,
                  32,          size.width * 4, static_cast<int32_t>(frame.size()),
                  frame.data()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(fn(&img, nullptr));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(frame.size()));
}

struct Registrar {
    Registrar() {
        const struct {
            const char* name;
            Jigsaw fn;
        } looks[] = {{"A", DoFilterJigsawA}, {"B", DoFilterJigsawB}, {"C", DoFilterJigsawC},
                     {"D", DoFilterJigsawD}, {"E", DoFilterJigsawE}, {"F", DoFilterJigsawF}};
        for (const auto& l : looks) {
            benchmark::RegisterBenchmark(("looks/jigsaw/" + std::string(l.name)).c_str(),
                                         [fn = l.fn](benchmark::State& s) { runJigsaw(s, fn); })
                ->Unit(benchmark::kMillisecond);
        }
    }
} registrar;

}  // namespace
