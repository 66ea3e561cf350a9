// The simple layout effects (split 73, sync slip 32, letterbox 18, video wall 15, ribbon 4,
// 3D grid 3, Lissajous 53, cross-fade 56) through DoEffect against a plain frame copy, one
// thread, at the benchmark frame size (1920x1080 unless --morvane_size says otherwise). Each
// is a single pass over the frame, so the copy is the yardstick; the ribbon also meets
// cv::remap with nearest sampling, which does the same column gather from a ready map.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "effects/geometry/3DGrid.h"
#include "effects/geometry/LetterBox.h"
#include "effects/geometry/LissajousFilter.h"
#include "effects/geometry/NosyncFilter.h"
#include "effects/geometry/Ribbon.h"
#include "effects/geometry/SplitFilter.h"
#include "effects/geometry/TVWallFilter.h"
#include "effects/geometry/XFadeFilter.h"
#include "support/bench.h"
#include "support/effect_frames.h"

namespace morvane {
namespace {

using Frames = bench::EffectFrames;
using bench::makeBlock;

Frames& frames() {
    static Frames f = bench::makeEffectFrames(107);
    return f;
}

void frameCopy(benchmark::State& state) { bench::copyFrame(state, frames()); }

template <class Effect>
void effectFrames(benchmark::State& state, _tagEffectParams params) {
    bench::runEffectFrames<Effect>(state, frames(), params);
}

void split(benchmark::State& s) {
    effectFrames<CSplitFilter>(s, makeBlock(73, {0, 1, 0, 1, 1, 1}));
}
void splitUp(benchmark::State& s) {
    effectFrames<CSplitFilter>(s, makeBlock(73, {0, 1, 0, 1, 1, -2}));
}
void nosync(benchmark::State& s) { effectFrames<CNosyncFilter>(s, makeBlock(32, {50, 0})); }
void nosyncRows(benchmark::State& s) { effectFrames<CNosyncFilter>(s, makeBlock(32, {50, 1})); }
void letterBox(benchmark::State& s) { effectFrames<CLetterBox>(s, makeBlock(18, {40})); }
void tvWall(benchmark::State& s) { effectFrames<CTVWallFilter>(s, makeBlock(15, {3})); }
void tvWall8(benchmark::State& s) { effectFrames<CTVWallFilter>(s, makeBlock(15, {8})); }
void ribbon(benchmark::State& s) { effectFrames<CRibbon>(s, makeBlock(4, {30, 41})); }
void grid(benchmark::State& s) { effectFrames<C3DGrid>(s, makeBlock(3, {27, 21})); }
void gridFine(benchmark::State& s) { effectFrames<C3DGrid>(s, makeBlock(3, {27, 3})); }
void lissajous(benchmark::State& s) {
    effectFrames<CLissajousFilter>(s, makeBlock(53, {0.5, 0.5}));
}
void xFade(benchmark::State& s) { effectFrames<CXFadeFilter>(s, makeBlock(56, {0.8})); }

// The ribbon's gather as a remap: the same source rows per pixel, opaque black outside.
void ribbonOpenCV(benchmark::State& state) {
    Frames& f = frames();
    const int w = f.width, h = f.height;
    cv::Mat mapX(h, w, CV_32FC1), mapY(h, w, CV_32FC1);
    const double k = 41 / 20.0 * 3.1415926 / w;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            mapX.at<float>(y, x) = static_cast<float>(x);
            mapY.at<float>(y, x) = static_cast<float>(std::trunc(std::sin(x * k) * 30 + y));
        }
    }
    cv::Mat src(h, w, CV_8UC4, f.src.data());
    cv::Mat dst(h, w, CV_8UC4, f.dst.data());
    for (auto _ : state) {
        cv::remap(src, dst, mapX, mapY, cv::INTER_NEAREST, cv::BORDER_CONSTANT,
                  cv::Scalar(0, 0, 0, 255));
        benchmark::ClobberMemory();
    }
}

BENCHMARK(frameCopy)->Name("geometry_layouts/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(split)->Name("geometry_layouts/Split/mode_1")->Unit(benchmark::kMillisecond);
BENCHMARK(splitUp)->Name("geometry_layouts/Split/mode_-2")->Unit(benchmark::kMillisecond);
BENCHMARK(nosync)->Name("geometry_layouts/Nosync/columns")->Unit(benchmark::kMillisecond);
BENCHMARK(nosyncRows)->Name("geometry_layouts/Nosync/rows")->Unit(benchmark::kMillisecond);
BENCHMARK(letterBox)->Name("geometry_layouts/LetterBox")->Unit(benchmark::kMillisecond);
BENCHMARK(tvWall)->Name("geometry_layouts/TVWall/3")->Unit(benchmark::kMillisecond);
BENCHMARK(tvWall8)->Name("geometry_layouts/TVWall/8")->Unit(benchmark::kMillisecond);
MORVANE_PRIMITIVE_BENCH(ribbon_gather, ours, ribbon);
MORVANE_PRIMITIVE_BENCH(ribbon_gather, opencv, ribbonOpenCV);
BENCHMARK(grid)->Name("geometry_layouts/3DGrid/21")->Unit(benchmark::kMillisecond);
BENCHMARK(gridFine)->Name("geometry_layouts/3DGrid/3")->Unit(benchmark::kMillisecond);
BENCHMARK(lissajous)->Name("geometry_layouts/Lissajous")->Unit(benchmark::kMillisecond);
BENCHMARK(xFade)->Name("geometry_layouts/XFade")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvane
