// Animated engine filters at the catalogue frame size.
#include <cstring>
#include <string>

#include "engine/core.h"
#include "support/bench.h"

namespace {

void runAnimated(benchmark::State& state, int id) {
    const auto size = morvane::bench::frameSize();
    const std::vector<uint8_t> source = morvane::bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> frame = source;
    AME_IMAGE img{32,          size.width,     size.height,
                  32,          size.width * 4, size.width * size.height * 4,
                  frame.data()};
    void* raw = nullptr;
    CreateAmEffect(&raw, id);
    auto* inst = static_cast<AME_INST*>(raw);
    inst->param1 = 50;
    inst->param2 = 50;
    inst->fps = 25.0f;
    for (auto _ : state) {
        std::memcpy(frame.data(), source.data(), source.size());
        ExcuteAmEffect(inst, &img, nullptr);
        benchmark::DoNotOptimize(frame.data());
    }
    ReleaseAmEffect(inst);
}

struct Registrar {
    Registrar() {
        const struct {
            int id;
            const char* name;
        } filters[] = {{60, "stars"}, {61, "snow"}, {62, "bubbles"}, {96, "bad_tv"}};
        for (const auto& f : filters) {
            // id is captured by value because the filters array is gone by the time the benchmark
            // runs.
            benchmark::RegisterBenchmark(("engine/animated/" + std::string(f.name)).c_str(),
                                         [id = f.id](benchmark::State& s) { runAnimated(s, id); })
                ->Unit(benchmark::kMillisecond);
        }
    }
} registrar;

}  // namespace
