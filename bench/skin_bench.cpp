// Skin looks and their box blurs at the catalogue frame size (1920x1080 by default), run in
// place frame after frame. The box blurs use the soft focus's radius for the frame size
// (7 at 1920x1080) beside cv::blur with the same window; the interval blur takes half the
// box sums of the full one.
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <string>

#include "engine/core.h"
#include "looks/skin.h"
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

// The argument is the frame's size in bytes at four per pixel, not its pixel count: 1920x1080
// passes 8294400.
int benchRadius() {
    const auto size = morvane::bench::frameSize();
    return morvane::looks::fuzzyRadius(size.width * size.height * 4);
}

// The blur is a template argument, so each instantiation is a plain function of the state alone,
// the shape the registration macro takes.
template <int (*Blur)(AME_IMAGE*, int)>
void boxOurs(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    const cv::Mat source = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    cv::Mat work = source.clone();
    AME_IMAGE img = frameOf(work);
    const int r = benchRadius();
    for (auto _ : state) {
        // The blur overwrites its input, so without this copy each iteration would blur the
        // previous result. The size and type match, so copyTo reuses work's buffer and the pointer
        // held in img stays valid.
        source.copyTo(work);
        benchmark::DoNotOptimize(Blur(&img, r));
        benchmark::ClobberMemory();
    }
}

void boxOpenCv(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    const cv::Mat source = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    cv::Mat work = source.clone(), out;
    // A radius counts the pixels on either side of the centre, so radius 7 becomes a 15x15 window.
    const int k = 2 * benchRadius() + 1;
    for (auto _ : state) {
        // cv::blur writes to out and leaves work intact; the copy is repeated here so that both
        // sides of the ratio carry the same extra cost.
        source.copyTo(work);
        cv::blur(work, out, cv::Size(k, k));
        benchmark::DoNotOptimize(out.data);
    }
}

MORVANE_PRIMITIVE_BENCH(averageBlur, ours, boxOurs<ImageAverageBlur>);
MORVANE_PRIMITIVE_BENCH(averageBlur, opencv, boxOpenCv);
MORVANE_PRIMITIVE_BENCH(averageBlurWithInterval, ours, boxOurs<ImageAverageBlurWithInterval>);
MORVANE_PRIMITIVE_BENCH(averageBlurWithInterval, opencv, boxOpenCv);

// A look called directly; those that need an instance get one of filter id 77.
template <class Fn>
void runLook(benchmark::State& state, Fn fn) {
    const auto size = morvane::bench::frameSize();
    cv::Mat work = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    AME_IMAGE img = frameOf(work);
    AME_INST* inst = nullptr;
    CreateAmEffect(reinterpret_cast<void**>(&inst), 77);
    cv::Mat ovl = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4, 7);
    AME_IMAGE picture = frameOf(ovl);
    // The frame is not restored between iterations, so the time holds no copy, and from the second
    // iteration on the look processes its own output.
    for (auto _ : state) {
        benchmark::DoNotOptimize(fn(&img, inst, &picture));
        benchmark::ClobberMemory();
    }
    if (inst != nullptr) ReleaseAmEffect(inst);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * img.stride * img.height);
}

struct Registrar {
    Registrar() {
        using LookFn = int (*)(AME_IMAGE*, AME_INST*, AME_IMAGE*);
        const struct {
            const char* name;
            LookFn fn;
        } looks[] = {
            {"whiteOrdinary",
             [](AME_IMAGE* i, AME_INST*, AME_IMAGE*) { return DoFilterWhiteSkinOrdinary(i); }},
            {"whiteNatural",
             [](AME_IMAGE* i, AME_INST*, AME_IMAGE*) { return DoFilterWhiteSkinNatural(i); }},
            {"whiteDeep",
             [](AME_IMAGE* i, AME_INST*, AME_IMAGE*) { return DoFilterWhiteSkinDeep(i); }},
            {"whiteDeepFast",
             [](AME_IMAGE* i, AME_INST*, AME_IMAGE*) { return DoFilterWhiteSkinDeepOPT(i); }},
            {"whiteNaturalFast",
             [](AME_IMAGE* i, AME_INST*, AME_IMAGE*) { return DoFilterWhiteSkinNaturalOPT(i); }},
            {"beautify",
             [](AME_IMAGE* i, AME_INST* n, AME_IMAGE*) { return DoFilterBeautifyImg(i, n); }},
            {"nightView",
             [](AME_IMAGE* i, AME_INST*, AME_IMAGE* o) { return DoMergeNightView(i, o); }},
            {"fuzzy", [](AME_IMAGE* i, AME_INST* n, AME_IMAGE*) { return DoFilterFuzzyImg(i, n); }},
            {"betterSkin",
             [](AME_IMAGE* i, AME_INST* n, AME_IMAGE*) { return DoFilterBetterSkin(i, n); }},
        };
        for (const auto& l : looks) {
            benchmark::RegisterBenchmark(("looks/skin/" + std::string(l.name)).c_str(),
                                         [fn = l.fn](benchmark::State& s) { runLook(s, fn); })
                ->Unit(benchmark::kMillisecond);
        }
    }
};

// Constructing this object during static initialisation registers the looks before main runs the
// benchmarks.
const Registrar registrar;

}  // namespace
