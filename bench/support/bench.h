// Shared pieces of the benchmark program.
//
// Every bench/*_bench.cpp file is compiled into one program, morvane_bench, whose main
// (support/main.cpp) pins OpenCV to one thread before anything runs: the library is
// single-threaded, so every comparison is one core against one core.
//
// Naming, which scripts/bench reads to build its table:
//   frame/memcpy               a plain copy of one frame, the yardstick of the effect rows
//   effect/<id>                one catalogue effect on the built-in picture, labelled with
//                              its display name
//   effect_noise/<id>          the same effect on a frame of pseudo-random noise
//   size/<id>/<W>x<H>          the same effect on the built-in picture at another frame size
//   prim/<name>/ours[/<args>]  a routine of this library ...
//   prim/<name>/opencv[/<args>] ... and the OpenCV routine doing the same job on the same
//                              input; the two become one row "<name>[/<args>]" with the
//                              ratio ours / OpenCV (below 1: ours is faster).
// Any other benchmark is listed on its own.
#ifndef MORVANE_BENCH_SUPPORT_BENCH_H
#define MORVANE_BENCH_SUPPORT_BENCH_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace morvane {
namespace bench {

// Frame size of the catalogue rows (--morvane_size=WxH, 1920x1080 by default).
struct FrameSize {
    int width = 1920;
    int height = 1080;
};
FrameSize frameSize();

// Frame sizes of the size rows (--morvane_size_rows=WxH,WxH,...; by default 640x360,
// 1280x720, 1920x1080 and 3840x2160).
std::vector<FrameSize> sizeRowSizes();

// The built-in picture (tools/gen/default_picture.cpp) drawn at width x height: BGRA, full
// alpha, the natural picture the effect rows render. Drawn once per size and kept.
const std::vector<uint8_t>& pictureFrame(int width, int height);

// A BGRA frame of pseudo-random colour bytes with full alpha, the same for every call of a
// size: the worst case for data-dependent branches. Drawn once per size and kept.
const std::vector<uint8_t>& noiseFrame(int width, int height);

// A deterministic BGRA test frame: smooth gradients with fine detail and full alpha, so
// effects and primitives see neither a flat nor a purely random picture.
std::vector<uint8_t> makeTestFrame(int width, int height, uint32_t seed = 1);

// The same picture as a cv::Mat of the given type (CV_8UC1, CV_8UC3 or CV_8UC4); a
// 1- or 3-channel image takes the first channels of the BGRA frame.
cv::Mat makeTestImage(int width, int height, int type, uint32_t seed = 1);

// Registers the frame copy and every effect the factory creates (catalogue_bench.cpp).
void registerCatalogueBenchmarks();
// Releases the effect object the catalogue rows keep between calls of one row.
void releaseCatalogueEffect();

}  // namespace bench
}  // namespace morvane

#define MORVANE_BENCH_CONCAT_(a, b) a##b
#define MORVANE_BENCH_CONCAT(a, b) MORVANE_BENCH_CONCAT_(a, b)

// Registers one side of a primitive comparison:
//   MORVANE_PRIMITIVE_BENCH(lut, ours, lutOurs);
//   MORVANE_PRIMITIVE_BENCH(lut, opencv, lutOpenCV);
// fn is a void(benchmark::State&); the result may be chained (->Arg(3), ->Unit(...)) like
// BENCHMARK. Arguments are appended to the name, so pairs with the same arguments meet.
#define MORVANE_PRIMITIVE_BENCH(name, side, fn)                                                  \
    static ::benchmark::internal::Benchmark* MORVANE_BENCH_CONCAT(morvane_prim_bench_, __LINE__) \
        BENCHMARK_UNUSED = ::benchmark::RegisterBenchmark("prim/" #name "/" #side, fn)           \
                               ->Unit(::benchmark::kMillisecond)

#endif
