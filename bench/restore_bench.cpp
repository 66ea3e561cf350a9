// Restoration looks at the catalogue frame size (1920x1080 by default), called directly on a
// fresh copy of the test frame each iteration (the copy is one frame memcpy; compare with
// frame/memcpy of the same run). Beside them, the dark-channel 11 x 11 minimum against
// cv::erode on a grey plane of the same size.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "looks/restore.h"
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
        std::memcpy(frame.data(), source.data(), source.size());
        benchmark::DoNotOptimize(fn(&img));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(frame.size()));
}

// Adapts the two-argument deblur call to the one-argument Look signature.
int deblurDefault(AME_IMAGE* img) { return CeDeblurByExtrapolation_BGRA(img, nullptr); }

// Registration happens in the constructor of a namespace-scope object, during static
// initialisation, so the benchmarks exist before the library is asked to run them.
struct Registrar {
    Registrar() {
        const struct {
            const char* name;
            Look fn;
        } looks[] = {{"WhiteBalanceAuto2", CeWhiteBalanceAuto2},
                     {"Defogging", CeDefogging},
                     {"Defogging2", CeDefogging2},
                     {"Defogging3", CeDefogging3},
                     {"DeblurByExtrapolation", deblurDefault},
                     {"DeNoise", CeDeNoise},
                     {"HalfTone", BwHalfTone},
                     {"ColorHalfTone", BwColorHalfTone}};
        for (const auto& l : looks) {
            // fn is captured by value because the looks array is gone once the constructor
            // returns, well before the lambda runs.
            benchmark::RegisterBenchmark(("looks/restore/" + std::string(l.name)).c_str(),
                                         [fn = l.fn](benchmark::State& s) { runLook(s, fn); })
                ->Unit(benchmark::kMillisecond);
        }
    }
} registrar;

void minimumOurs(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    const cv::Mat source = morvane::bench::makeTestImage(size.width, size.height, CV_8UC1);
    // The filter call receives no stride, so both planes must be continuous; freshly allocated
    // Mats are. The result is read back from work.
    cv::Mat work = source.clone(), tmp(source.size(), CV_8UC1);
    for (auto _ : state) {
        source.copyTo(work);
        morvane::looks::minimumFilter11(work.data, tmp.data, work.cols, work.rows);
        benchmark::DoNotOptimize(work.data);
    }
}

void minimumOpenCv(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    const cv::Mat source = morvane::bench::makeTestImage(size.width, size.height, CV_8UC1);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(11, 11));
    cv::Mat work = source.clone(), out;
    for (auto _ : state) {
        // erode leaves work unchanged, but the copy keeps the per-iteration overhead equal to
        // minimumOurs.
        source.copyTo(work);
        cv::erode(work, out, kernel);
        benchmark::DoNotOptimize(out.data);
    }
}

}  // namespace

MORVANE_PRIMITIVE_BENCH(dark_channel_min11, ours, minimumOurs);
MORVANE_PRIMITIVE_BENCH(dark_channel_min11, opencv, minimumOpenCv);
