// The animated and blur warps at the benchmark frame size (1920x1080 by default), one
// thread, each run through the engine as a host runs it (the frame copy included):
//   warp/1036-raindrop, warp/1037-flames  two passes over int maps of the frame's size,
//                                         against a memcpy of one such map;
//   tilt-shift                            beside cv::filter2D with the same kernel on each
//                                         band of rows of one radius (the same work,
//                                         unseparated), and cv::GaussianBlur of the largest
//                                         size (separable: a hard bar);
//   warp/1042-radialblur                  beside a plain per-sample loop (ns per sample).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/core.h"
#include "support/bench.h"

namespace {

using morvane::bench::frameSize;
using morvane::bench::makeTestFrame;

// The record borrows the vector's storage, so bits must neither be resized nor destroyed while it
// is in use. Rows are packed: 1920x1080 gives a stride of 7680.
AME_IMAGE frameRecord(std::vector<uint8_t>& bits, int w, int h) {
    AME_IMAGE img{};
    img.size = 32;
    img.width = w;
    img.height = h;
    img.bitCount = 32;
    img.stride = w * 4;
    img.dataSize = w * h * 4;
    img.bits = bits.data();
    return img;
}

void runWarp(benchmark::State& state, int id, int param1, int param2) {
    const auto size = frameSize();
    const std::vector<uint8_t> source = makeTestFrame(size.width, size.height);
    std::vector<uint8_t> bits = source;
    AME_IMAGE img = frameRecord(bits, size.width, size.height);
    AME_INST* inst = nullptr;
    if (CreateAmEffect(reinterpret_cast<void**>(&inst), id) != 0) {
        state.SkipWithError("CreateAmEffect failed");
        return;
    }
    // Written straight into the record rather than through SetAmEffect, so these lines set no
    // change bit; they have to come before the first run.
    inst->param1 = param1;
    inst->param2 = param2;
    // This untimed run keeps first-call work out of the measurement and stops the benchmark,
    // releasing the instance, if the effect refuses to run.
    if (ExcuteAmEffect(inst, &img, nullptr) != 0) {
        state.SkipWithError("ExcuteAmEffect failed");
        ReleaseAmEffect(inst);
        return;
    }
    // The restoring copy is inside the timed loop, so the reported time includes one frame memcpy
    // on top of the effect.
    for (auto _ : state) {
        // The blurs run on the same picture every frame rather than on their own output.
        std::memcpy(bits.data(), source.data(), source.size());
        ExcuteAmEffect(inst, &img, nullptr);
        benchmark::DoNotOptimize(bits.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * img.dataSize);
    ReleaseAmEffect(inst);
}

void mapMemcpy(benchmark::State& state) {
    const auto size = frameSize();
    // One int32 per pixel makes a map as large as a 32-bit frame, 8294400 bytes at 1920x1080.
    std::vector<int32_t> a(static_cast<size_t>(size.width) * size.height, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

// The tilt-shift's kernels and row radii at the defaults (band 40 %..60 %, strength 50).
struct TiltPlan {
    int n = 0;
    // Entry 0 stays empty, because rows of radius 0 are not filtered.
    std::vector<cv::Mat> kernels;  // float, normalised, index = radius
    std::vector<int> radius;       // per row
};

TiltPlan tiltPlan(int w, int h, double strength) {
    TiltPlan p;
    p.n = static_cast<int>(std::sqrt(static_cast<double>(static_cast<float>(w))) * 0.1 + 5.0);
    p.kernels.resize(static_cast<size_t>(p.n) + 1);
    for (int r = 1; r <= p.n; ++r) {
        const double a = r * (strength * 0.04 + 1.0) / p.n + 1.0;
        cv::Mat k(2 * r + 1, 2 * r + 1, CV_32F);
        double t = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const double e = std::trunc(
                    std::exp(-((dx * dx + dy * dy) * (3.0 * a) / (2.0 * r * r)) / (2.0 * a * a)) *
                    4096.0);
                k.at<float>(dy + r, dx + r) = static_cast<float>(e);
                t += e;
            }
        p.kernels[static_cast<size_t>(r)] = k / t;
    }
    const int top = 40 * h / 100, bottom = 60 * h / 100, half = (bottom - top) >> 1,
              centre = (bottom + top) >> 1;
    for (int y = 0; y < h; ++y) {
        const int div = (h >> 1) - half;
        const int m = div == 0 ? 0 : ((std::abs(y - centre) - half) * p.n) / div;
        p.radius.push_back(std::max(0, std::min(p.n, m)));
    }
    return p;
}

void tiltShiftFilter2D(benchmark::State& state) {
    const auto size = frameSize();
    const cv::Mat src = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    cv::Mat dst = src.clone();
    const TiltPlan plan = tiltPlan(size.width, size.height, 50);
    for (auto _ : state) {
        for (int y0 = 0; y0 < size.height;) {
            int y1 = y0;
            while (y1 + 1 < size.height &&
                   plan.radius[static_cast<size_t>(y1 + 1)] == plan.radius[static_cast<size_t>(y0)])
                ++y1;
            const int r = plan.radius[static_cast<size_t>(y0)];
            if (r > 0) {
                const int a = std::max(0, y0 - r), b = std::min(size.height - 1, y1 + r);
                cv::Mat band;
                cv::filter2D(src.rowRange(a, b + 1), band, -1, plan.kernels[static_cast<size_t>(r)],
                             cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
                band.rowRange(y0 - a, y1 - a + 1).copyTo(dst.rowRange(y0, y1 + 1));
            }
            y0 = y1 + 1;
        }
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
}

void tiltShiftGaussian(benchmark::State& state) {
    const auto size = frameSize();
    const cv::Mat src = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    cv::Mat dst;
    const int n = static_cast<int>(
        std::sqrt(static_cast<double>(static_cast<float>(size.width))) * 0.1 + 5.0);
    for (auto _ : state) {
        cv::GaussianBlur(src, dst, cv::Size(2 * n + 1, 2 * n + 1), 0, 0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
}

// The zoom blur written as the formula reads, one sample at a time.
void radialNaive(benchmark::State& state) {
    const auto size = frameSize();
    const int w = size.width, h = size.height;
    const std::vector<uint8_t> src = makeTestFrame(w, h);
    std::vector<uint8_t> dst(src.size());
    const int64_t k = std::max<int64_t>((int64_t{50} * w) >> 10, 5);
    const int64_t cx = 50 * w / 100, cy = 50 * h / 100;
    const int64_t step = (k << 16) / ((k - 1) * std::max(w, h));
    for (auto _ : state) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int64_t sum[3] = {0, 0, 0};
                int64_t f = 65536 + (k - 1) * step;
                for (int64_t i = 0; i < 2 * k - 1; ++i, f += step) {
                    const int64_t g = f >> 8;
                    const int64_t sx =
                        std::min<int64_t>(std::max<int64_t>(((g * (x - cx)) >> 8) + cx, 0), w - 1);
                    const int64_t sy =
                        std::min<int64_t>(std::max<int64_t>(((g * (y - cy)) >> 8) + cy, 0), h - 1);
                    const uint8_t* p = &src[static_cast<size_t>((sy * w + sx) * 4)];
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
                for (int c = 0; c < 3; ++c)
                    dst[static_cast<size_t>((int64_t{y} * w + x) * 4 + c)] =
                        static_cast<uint8_t>((sum[c] >> 1) / k);
            }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.counters["samples"] = static_cast<double>(2 * k - 1);
}

const bool kRegistered = [] {
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("warp/map-memcpy", mapMemcpy)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("warp/1036-raindrop", [](benchmark::State& s) {
        runWarp(s, 1036, 70, 60);
    })->Unit(benchmark::kMillisecond);
    RegisterBenchmark("warp/1037-flames", [](benchmark::State& s) {
        runWarp(s, 1037, 70, 50);
    })->Unit(benchmark::kMillisecond);
    RegisterBenchmark("prim/tiltshift/ours", [](benchmark::State& s) {
        runWarp(s, 1041, 50, 50);
    })->Unit(benchmark::kMillisecond);
    RegisterBenchmark("prim/tiltshift/opencv", tiltShiftFilter2D)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("warp/1041-tiltshift-gaussian-opencv", tiltShiftGaussian)
        ->Unit(benchmark::kMillisecond);
    RegisterBenchmark("warp/1042-radialblur", [](benchmark::State& s) {
        runWarp(s, 1042, 50, 50);
    })->Unit(benchmark::kMillisecond);
    RegisterBenchmark("warp/1042-radialblur-naive", radialNaive)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    return true;
}();

}  // namespace
