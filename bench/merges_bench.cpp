// Engine merges: every blend mode and picture look at the benchmark frame size (1920x1080
// by default), one thread, through ExcuteAmEffect as the picture merge effect calls it, in
// place on a frame with a frame-sized picture; against a frame memcpy in the same run, and
// the simple blends against the OpenCV routine doing the same job.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/core.h"
#include "support/bench.h"

namespace {

using morvane::bench::frameSize;
using morvane::bench::makeTestFrame;

// Times engine merges by id, with a plain memcpy as the yardstick and four OpenCV calls as
// counterparts. A static initialiser walks kMerges before main starts and registers BM_Merge once
// per row, so a new row is all a new merge needs. The wrappers near the end run the same BM_Merge
// with a fixed id for the paired comparisons. The record built here borrows the vector's storage
// at 4 bytes per pixel with no row padding, so the vector must not be resized or destroyed while
// the record is in use.
AME_IMAGE record(std::vector<uint8_t>& pixels, int w, int h) {
    return {32, w, h, 32, w * 4, w * h * 4, pixels.data()};
}

void BM_MergeFrameMemcpy(benchmark::State& state) {
    const int w = frameSize().width, h = frameSize().height;
    const std::vector<uint8_t> src = makeTestFrame(w, h, 1);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        // Makes the compiler assume that memory is read here, so the stores of the copy cannot be
        // optimised away.
        benchmark::ClobberMemory();
    }
    // One iteration counts the whole frame: 1920 * 1080 * 4 = 8294400 bytes at the default size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * src.size());
}
BENCHMARK(BM_MergeFrameMemcpy)->Name("merge/frame-memcpy")->Unit(benchmark::kMillisecond);

// One merge id run in place, frame after frame (each run sees the last one's output, as the
// cost does not depend on the values).
void BM_Merge(benchmark::State& state, int id) {
    const int w = frameSize().width, h = frameSize().height;
    std::vector<uint8_t> frame = makeTestFrame(w, h, 1);
    std::vector<uint8_t> picture = makeTestFrame(w, h, 7);
    AME_IMAGE img = record(frame, w, h), pic = record(picture, w, h);
    void* raw = nullptr;
    // A non-zero result means failure. The benchmark is then marked as an error and returns before
    // the timed loop is entered.
    if (CreateAmEffect(&raw, id) != 0) {
        state.SkipWithError("create failed");
        return;
    }
    auto* inst = static_cast<AME_INST*>(raw);
    // This untimed call shows whether the id has a routine at all, and it keeps any first-call
    // work out of the measurement. The failure path releases the instance itself because it
    // returns before the release at the end.
    if (ExcuteAmEffect(inst, &img, &pic) != 0) {
        state.SkipWithError("merge has no routine");
        ReleaseAmEffect(inst);
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExcuteAmEffect(inst, &img, &pic));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * frame.size());
    ReleaseAmEffect(inst);
}

struct MergeCase {
    const char* name;
    int id;
};
const MergeCase kMerges[] = {
    {"merge/color", 2049},       {"merge/image", 2050},          {"merge/multiply", 2052},
    {"merge/oldtv", 2063},       {"merge/stencilposter", 2064},  {"merge/graffito", 2067},
    {"merge/hardlight", 2072},   {"merge/overlay", 2081},        {"merge/lineardodge", 2096},
    {"merge/colordodge", 2107},  {"merge/darker", 2110},         {"merge/screen", 2116},
    {"merge/softlight", 2169},   {"merge/linearburn", 2177},     {"merge/burntpaper", 2186},
    {"merge/nori", 2187},        {"merge/linearlight", 2191},    {"merge/sketch", 2199},
    {"merge/sketchcolor", 2200}, {"merge/hardlight-copy", 2202}, {"merge/photo-in-sketch", 2206},
};

// The constant exists only so that its initialiser runs the registrations during static
// initialisation. RegisterBenchmark forwards m.id as the second argument of BM_Merge.
const bool kRegistered = [] {
    for (const MergeCase& m : kMerges)
        benchmark::RegisterBenchmark(m.name, BM_Merge, m.id)->Unit(benchmark::kMillisecond);
    return true;
}();

// The same jobs in OpenCV on the same 4-channel pictures. OpenCV runs its op on alpha too
// where the merges keep the frame's alpha; on these full-alpha frames both give 255.
void runOurs(benchmark::State& state, int id) { BM_Merge(state, id); }

void cvMultiply(benchmark::State& state) {
    const int w = frameSize().width, h = frameSize().height;
    const cv::Mat a = morvane::bench::makeTestImage(w, h, CV_8UC4, 1);
    const cv::Mat b = morvane::bench::makeTestImage(w, h, CV_8UC4, 7);
    cv::Mat dst;
    for (auto _ : state) {
        cv::multiply(a, b, dst, 1.0 / 255.0);
        benchmark::DoNotOptimize(dst.data);
    }
}
void cvMin(benchmark::State& state) {
    const int w = frameSize().width, h = frameSize().height;
    const cv::Mat a = morvane::bench::makeTestImage(w, h, CV_8UC4, 1);
    const cv::Mat b = morvane::bench::makeTestImage(w, h, CV_8UC4, 7);
    cv::Mat dst;
    for (auto _ : state) {
        cv::min(a, b, dst);
        benchmark::DoNotOptimize(dst.data);
    }
}
void cvAdd(benchmark::State& state) {
    const int w = frameSize().width, h = frameSize().height;
    const cv::Mat a = morvane::bench::makeTestImage(w, h, CV_8UC4, 1);
    const cv::Mat b = morvane::bench::makeTestImage(w, h, CV_8UC4, 7);
    cv::Mat dst;
    for (auto _ : state) {
        cv::add(a, b, dst);
        benchmark::DoNotOptimize(dst.data);
    }
}
// The flat colour merge mixes one colour into the frame and reads no picture: OpenCV mixes
// the frame with a frame of that colour, the merge's default (B 255, G 255, R 0 at A 128,
// weights 128/256 each). The colour frame's A of 255 gives back the frame's full alpha.
void cvAddWeighted(benchmark::State& state) {
    const int w = frameSize().width, h = frameSize().height;
    const cv::Mat a = morvane::bench::makeTestImage(w, h, CV_8UC4, 1);
    const cv::Mat colour(h, w, CV_8UC4, cv::Scalar(255, 255, 0, 255));
    cv::Mat dst;
    for (auto _ : state) {
        cv::addWeighted(a, 0.5, colour, 0.5, 0.0, dst);
        benchmark::DoNotOptimize(dst.data);
    }
}

// These wrappers fix the merge id, so the registrations below can name a function that takes only
// the benchmark state.
void oursMultiply(benchmark::State& state) { runOurs(state, 2052); }
void oursDarker(benchmark::State& state) { runOurs(state, 2110); }
void oursDodge(benchmark::State& state) { runOurs(state, 2096); }
void oursColor(benchmark::State& state) { runOurs(state, 2049); }

MORVANE_PRIMITIVE_BENCH(merge_multiply, ours, oursMultiply);
MORVANE_PRIMITIVE_BENCH(merge_multiply, opencv, cvMultiply);
MORVANE_PRIMITIVE_BENCH(merge_darker, ours, oursDarker);
MORVANE_PRIMITIVE_BENCH(merge_darker, opencv, cvMin);
MORVANE_PRIMITIVE_BENCH(merge_lineardodge, ours, oursDodge);
MORVANE_PRIMITIVE_BENCH(merge_lineardodge, opencv, cvAdd);
MORVANE_PRIMITIVE_BENCH(merge_flatcolour, ours, oursColor);
MORVANE_PRIMITIVE_BENCH(merge_flatcolour, opencv, cvAddWeighted);

}  // namespace
