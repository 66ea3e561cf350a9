// The flip (13), 3D flip (31) and perspective (48) effects through DoEffect against a plain
// frame copy, one thread, at the benchmark frame size (1920x1080 unless --morvane_size says
// otherwise). The flips also meet cv::flip, and the 3D flip's turn in the plane meets
// cv::warpAffine with nearest sampling, the OpenCV routines doing comparable work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "effects/geometry/3DFlippoFilter.h"
#include "effects/geometry/FlippoFilter.h"
#include "effects/geometry/PerspectiveFilter.h"
#include "support/bench.h"
#include "support/effect_frames.h"

namespace morvane {
namespace {

using Frames = bench::EffectFrames;
using bench::makeBlock;

Frames& frames() {
    static Frames f = bench::makeEffectFrames(31);
    return f;
}

void frameCopy(benchmark::State& state) { bench::copyFrame(state, frames()); }

template <class Effect>
void effectFrames(benchmark::State& state, _tagEffectParams params) {
    bench::runEffectFrames<Effect>(state, frames(), params);
}

void flipOpenCV(benchmark::State& state, int code) {
    Frames& f = frames();
    cv::Mat src(f.height, f.width, CV_8UC4, f.src.data());
    cv::Mat dst(f.height, f.width, CV_8UC4, f.dst.data());
    for (auto _ : state) {
        cv::flip(src, dst, code);
        benchmark::ClobberMemory();
    }
}

// A half turn in the plane about the centre, nearest sampling, blank outside.
void halfTurnOpenCV(benchmark::State& state) {
    Frames& f = frames();
    cv::Mat src(f.height, f.width, CV_8UC4, f.src.data());
    cv::Mat dst(f.height, f.width, CV_8UC4, f.dst.data());
    const cv::Mat turn = (cv::Mat_<double>(2, 3) << -1, 0, f.width, 0, -1, f.height);
    for (auto _ : state) {
        cv::warpAffine(src, dst, turn, dst.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT);
        benchmark::ClobberMemory();
    }
}

void flipX(benchmark::State& s) { effectFrames<CFlippoFilter>(s, makeBlock(13, {1, 0})); }
void flipY(benchmark::State& s) { effectFrames<CFlippoFilter>(s, makeBlock(13, {0, 1})); }
void flipXY(benchmark::State& s) { effectFrames<CFlippoFilter>(s, makeBlock(13, {1, 1})); }
void flipXOpenCV(benchmark::State& s) { flipOpenCV(s, 1); }
void flipYOpenCV(benchmark::State& s) { flipOpenCV(s, 0); }
void flipXYOpenCV(benchmark::State& s) { flipOpenCV(s, -1); }

// Flip2 48 with the others at 98: a half turn in the plane (FillBlank on, push).
void flippo3dHalfTurn(benchmark::State& s) {
    effectFrames<C3DFlippoFilter>(s, makeBlock(31, {98, 98, 48, 1, 50, 50, 0}));
}
// A turn about all three axes, pulled, as the catalogue presets animate it.
void flippo3dAllAxes(benchmark::State& s) {
    effectFrames<C3DFlippoFilter>(s, makeBlock(31, {60, 70, 80, 0, 50, 50, 1}));
}

void perspectivePreset(benchmark::State& s) {
    effectFrames<CPerspectiveFilter>(s, makeBlock(48, {0, 0, 100, 0, 0, 100, 100, 100}));
}
void perspectiveSkew(benchmark::State& s) {
    effectFrames<CPerspectiveFilter>(s, makeBlock(48, {10, 20, 90, 5, 0, 80, 100, 100}));
}

BENCHMARK(frameCopy)->Name("geometry_flip/memcpy")->Unit(benchmark::kMillisecond);
MORVANE_PRIMITIVE_BENCH(flip_x, ours, flipX);
MORVANE_PRIMITIVE_BENCH(flip_x, opencv, flipXOpenCV);
MORVANE_PRIMITIVE_BENCH(flip_y, ours, flipY);
MORVANE_PRIMITIVE_BENCH(flip_y, opencv, flipYOpenCV);
MORVANE_PRIMITIVE_BENCH(flip_xy, ours, flipXY);
MORVANE_PRIMITIVE_BENCH(flip_xy, opencv, flipXYOpenCV);
MORVANE_PRIMITIVE_BENCH(flippo3d_half_turn, ours, flippo3dHalfTurn);
MORVANE_PRIMITIVE_BENCH(flippo3d_half_turn, opencv, halfTurnOpenCV);
BENCHMARK(flippo3dAllAxes)->Name("geometry_flip/3DFlippo/all_axes")->Unit(benchmark::kMillisecond);
BENCHMARK(perspectivePreset)
    ->Name("geometry_flip/Perspective/preset")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(perspectiveSkew)->Name("geometry_flip/Perspective/skew")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvane
