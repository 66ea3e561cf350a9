// The picture library's bilinear resize, which picture effects run on every frame, against
// OpenCV's bilinear resize (INTER_LINEAR) of the same pictures to the same sizes, and a
// plain frame copy as the floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "framework/picture.h"

namespace {

using namespace morvane;

struct Sizes {
    const char* name;
    int sw, sh, tw, th;
};
const Sizes kCases[] = {{"1080p_to_720p", 1920, 1080, 1280, 720},
                        {"480p_to_1080p", 640, 480, 1920, 1080}};

void fillPattern(unsigned char* p, std::size_t n) {
    // The second term shifts the pattern by one every 512 bytes. Without it byte 512 would repeat
    // byte 0, as 512 * 7 is a multiple of 256; with it the value is 1.
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(i * 7 + (i >> 9));
}

void pictureResizeOurs(benchmark::State& state, const Sizes& s) {
    PictureHandle source, target;
    DISetContent(source.get(), s.sw, s.sh, 32);
    DISetContent(target.get(), s.tw, s.th, 32);
    fillPattern(DIGetBits(source.get()), static_cast<std::size_t>(DIGetDataSize(source.get())));
    for (auto _ : state) {
        DIImageResize(target.get(), source.get(), IMAGE_INTERPOLATION_BILINEAR);
        benchmark::DoNotOptimize(DIGetBits(target.get()));
    }
}

void pictureResizeOpenCV(benchmark::State& state, const Sizes& s) {
    cv::Mat source(s.sh, s.sw, CV_8UC4), target(s.th, s.tw, CV_8UC4);
    fillPattern(source.data, source.total() * 4);
    for (auto _ : state) {
        cv::resize(source, target, target.size(), 0, 0, cv::INTER_LINEAR);
        benchmark::DoNotOptimize(target.data);
    }
}

// prim/picture_resize/{ours,opencv}/<case>: the same picture, scaled to the same size.
const bool kRegistered = [] {
    for (const Sizes& s : kCases) {
        benchmark::RegisterBenchmark((std::string("prim/picture_resize/ours/") + s.name).c_str(),
                                     pictureResizeOurs, s)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("prim/picture_resize/opencv/") + s.name).c_str(),
                                     pictureResizeOpenCV, s)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

void BM_FrameCopy(benchmark::State& state) {
    const Sizes s = kCases[state.range(0)];
    std::vector<unsigned char> a(static_cast<std::size_t>(s.tw) * s.th * 4, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_FrameCopy)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
