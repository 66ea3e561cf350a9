// HDR looks at the catalogue frame size (1920x1080 by default), called directly; each
// iteration restores the frame first, as the looks rewrite it in place (some keep their
// luma in alpha). Compare with frame/memcpy of the same run.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "morvane/looks.h"
#include "support/bench.h"

namespace {

using Look = int (*)(AME_IMAGE*);

void runLook(benchmark::State& state, Look fn) {
    const auto size = morvane::bench::frameSize();
    const std::vector<uint8_t> source = morvane::bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> frame = source;
    AME_IMAGE img{32,          size.width,     size.height,
                  32,          size.width * 4, static_cast<int32_t>(frame.size()),
                  frame.data()};
    for (auto _ : state) {
        std::memcpy(frame.data(), source.data(), frame.size());
        benchmark::DoNotOptimize(fn(&img));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(frame.size()));
}

struct Registrar {
    Registrar() {
        const struct {
            const char* name;
            Look fn;
        } looks[] = {
            {"HdrAverageLight", HdrAverageLight},
            {"HdrOverlap", HdrOverlap},
            {"HdrArtBorder", HdrArtBorder},
            {"HdrArtBorder2", HdrArtBorder2},
            {"HdrArtBorder3", HdrArtBorder3},
            {"HdrCLAHEWood", HdrCLAHEWood},
            {"CeHDRClahe", CeHDRClahe},
            {"HdrCLAHEColor", HdrCLAHEColor},
            {"HdrEasy", HdrEasy},
            {"CeHDRCloud", CeHDRCloud},
            {"CeHDRCloud2", CeHDRCloud2},
            {"CeHDRAlogMap", CeHDRAlogMap},
            {"CeHDRAlogMap2", CeHDRAlogMap2},
            {"CeHDRSoft", CeHDRSoft},
        };
        for (const auto& l : looks) {
            benchmark::RegisterBenchmark(("looks/hdr/" + std::string(l.name)).c_str(),
                                         [fn = l.fn](benchmark::State& s) { runLook(s, fn); })
                ->Unit(benchmark::kMillisecond);
        }
    }
} registrar;

}  // namespace
