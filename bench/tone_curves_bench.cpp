// Tone-curve looks at the catalogue frame size (1920x1080 by default), run in place frame
// after frame; the merges read a second test picture of the same size and the vintage
// merges get an instance of merge id 2198 for their image-copy buffer.
#include <opencv2/core.hpp>

#include <cstdint>
#include <string>

#include "engine/core.h"
#include "morvane/looks.h"
#include "support/bench.h"

namespace {

AME_IMAGE frameOf(cv::Mat& m) {
    return AME_IMAGE{32,
                     m.cols,
                     m.rows,
                     32,
                     static_cast<int32_t>(m.step),
                     static_cast<int32_t>(m.step * m.rows),
                     m.data};
}

using LookFn = int (*)(AME_IMAGE*, AME_INST*, AME_IMAGE*);

void runLook(benchmark::State& state, LookFn fn) {
    const auto size = morvane::bench::frameSize();
    cv::Mat work = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    AME_IMAGE img = frameOf(work);
    // CreateAmEffect writes the pointer only on success, so the null start value lets the release
    // below tell whether there is an instance.
    AME_INST* inst = nullptr;
    CreateAmEffect(reinterpret_cast<void**>(&inst), 2198);
    cv::Mat ovl = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4, 7);
    AME_IMAGE picture = frameOf(ovl);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fn(&img, inst, &picture));
        benchmark::ClobberMemory();
    }
    if (inst != nullptr) ReleaseAmEffect(inst);
    // The first factor is 64-bit, which widens the whole product: at 8294400 bytes a frame, a
    // 32-bit total would overflow at the 259th iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * img.stride * img.height);
}

struct Registrar {
    Registrar() {
        const struct {
            const char* name;
            LookFn fn;
        } looks[] = {
            {"lomo",
             [](AME_IMAGE* i, AME_INST* n, AME_IMAGE* o) { return DoMergeTivenLomo(i, o, n); }},
            {"gloaming",
             [](AME_IMAGE* i, AME_INST* n, AME_IMAGE*) { return DoFilterGloaming(i, n); }},
            {"fresh", [](AME_IMAGE* i, AME_INST* n, AME_IMAGE*) { return DoFilterFreshNew(i, n); }},
            {"delight", [](AME_IMAGE* i, AME_INST*, AME_IMAGE*) { return DoFilterDelight(i); }},
            {"yellowPoster",
             [](AME_IMAGE* i, AME_INST*, AME_IMAGE*) { return DoFilterYellowPoster(i); }},
            {"pinkPoster",
             [](AME_IMAGE* i, AME_INST*, AME_IMAGE*) { return DoFilterPinkPoster(i); }},
            {"purpleGreen",
             [](AME_IMAGE* i, AME_INST*, AME_IMAGE*) { return DoFilterPurpleGreen(i); }},
            {"greenVintage",
             [](AME_IMAGE* i, AME_INST* n, AME_IMAGE* o) { return DoMergeGreenVintage(i, o, n); }},
            {"blueVintage",
             [](AME_IMAGE* i, AME_INST* n, AME_IMAGE* o) { return DoMergeBlueVintage(i, o, n); }},
            {"lightLeak",
             [](AME_IMAGE* i, AME_INST*, AME_IMAGE* o) { return DoMergeLightLeak(i, o); }},
        };
        for (const auto& l : looks) {
            benchmark::RegisterBenchmark(("looks/toneCurves/" + std::string(l.name)).c_str(),
                                         [fn = l.fn](benchmark::State& s) { runLook(s, fn); })
                ->Unit(benchmark::kMillisecond);
        }
    }
};

// Built during static initialisation, so the benchmarks are registered before main runs.
const Registrar registrar;

}  // namespace
