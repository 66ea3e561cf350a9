// Blurs, blends and the lookup filter at 1920x1080, each beside the OpenCV routine that does
// the same job (one thread) or a frame memcpy as the floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "morvane/primitives.h"

namespace {

// Times image primitives on generated frames of four bytes per pixel. Paired rows build their
// input from the same seed with frame(), so the library call and its OpenCV counterpart start from
// identical pixels. Each benchmark allocates its buffers and tables before the timed loop, hands
// the result pointer to DoNotOptimize so that the work is kept, and ends by reporting throughput
// through setBytes. The BENCHMARK lines at the end register the rows, with a shared name prefix
// for those to be compared.
constexpr int kW = 1920, kH = 1080;
constexpr size_t kBytes = size_t(kW) * kH * 4;

std::vector<uint8_t> frame(uint32_t seed) {
    std::vector<uint8_t> img(kBytes);
    for (size_t i = 0; i < img.size(); ++i) {
        // The generator relies on uint32_t wrapping modulo 2^32, and the top byte is taken because
        // the low bits of such a sequence repeat after short periods. Seed 1 becomes 1015568748,
        // whose top byte gives a first value of 60.
        seed = seed * 1664525u + 1013904223u;
        // Byte 3 of each pixel is forced to 255, so the frames are fully opaque; the seed still
        // advances for it.
        img[i] = (i % 4 == 3) ? 255 : uint8_t(seed >> 24);
    }
    return img;
}

// Call after the timed loop, when iterations() is final. One frame is counted per iteration even
// where two are read, as in the blends.
void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void stackBlurOurs(benchmark::State& state, int radius) {
    const std::vector<uint8_t> src = frame(1);
    std::vector<uint8_t> img = src;
    for (auto _ : state) {
        gaussianBlurMulThread(img.data(), kW, kH, radius);
        benchmark::DoNotOptimize(img.data());
    }
    setBytes(state);
}

void stackBlurOpenCV(benchmark::State& state, int radius) {
    std::vector<uint8_t> src = frame(1), dst(kBytes);
    cv::Mat s(kH, kW, CV_8UC4, src.data()), d(kH, kW, CV_8UC4, dst.data());
    const int side = 2 * radius + 1;
    for (auto _ : state) {
        cv::blur(s, d, cv::Size(side, side), cv::Point(-1, -1), cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(dst.data());
    }
    setBytes(state);
}

void gaussianOurs(benchmark::State& state) {
    std::vector<uint8_t> src = frame(2), tmp(kBytes), dst(kBytes);
    std::vector<float> k(25);
    GenerateGuassianKernel_1D(k.data(), 12, 10.0f);
    for (auto _ : state) {
        // The cast changes only the pointer type: the weights arrive as float bit patterns, not as
        // converted integers.
        GuassianBlurSeperately_2D_BGRA(dst.data(), tmp.data(), src.data(), kW, kH,
                                       reinterpret_cast<unsigned int*>(k.data()), 12);
        benchmark::DoNotOptimize(dst.data());
    }
    setBytes(state);
}

void gaussianOpenCV(benchmark::State& state) {
    std::vector<uint8_t> src = frame(2), dst(kBytes);
    cv::Mat s(kH, kW, CV_8UC4, src.data()), d(kH, kW, CV_8UC4, dst.data());
    for (auto _ : state) {
        cv::GaussianBlur(s, d, cv::Size(25, 25), 10.0, 10.0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(dst.data());
    }
    setBytes(state);
}

void gaussianGreenOurs(benchmark::State& state) {
    std::vector<uint8_t> src = frame(2), tmp(kBytes), dst(kBytes);
    std::vector<float> k(25);
    GenerateGuassianKernel_1D(k.data(), 12, 10.0f);
    for (auto _ : state) {
        GuassianBlurSeperately_2D_GChannel(dst.data(), tmp.data(), src.data(), kW, kH,
                                           reinterpret_cast<unsigned int*>(k.data()), 12);
        benchmark::DoNotOptimize(dst.data());
    }
    setBytes(state);
}

void frameMemcpy(benchmark::State& state) {
    std::vector<uint8_t> src = frame(3), dst(kBytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kBytes);
        benchmark::DoNotOptimize(dst.data());
    }
    setBytes(state);
}

// run gets raw pointers to two frames of kBytes each and must stay inside them. base is not
// refilled between iterations, so whatever run writes there is input to the next one.
template <class F>
void blendBench(benchmark::State& state, F run) {
    std::vector<uint8_t> base = frame(4), blend = frame(5);
    for (auto _ : state) {
        run(base.data(), blend.data());
        benchmark::DoNotOptimize(base.data());
    }
    setBytes(state);
}

void overlay(benchmark::State& state) {
    blendBench(state, [](uint8_t* b, uint8_t* s) {
        DoImgOverlayAndBlend_BGRA(kW, kH, b, kW * 4, s, kW * 4, 154, 7);
    });
}
void multiply(benchmark::State& state) {
    blendBench(state, [](uint8_t* b, uint8_t* s) {
        DoImgMultiplyAndBlend_BGRA(kW, kH, b, kW * 4, s, kW * 4, 192, 7);
    });
}
void screen(benchmark::State& state) {
    blendBench(state, [](uint8_t* b, uint8_t* s) {
        DoImgScreenAndBlend_BGRA(kW, kH, b, kW * 4, s, kW * 4, 128);
    });
}
void screenFull(benchmark::State& state) {
    blendBench(state, [](uint8_t* b, uint8_t* s) {
        DoImgScreenAndBlend_BGRA(kW, kH, b, kW * 4, s, kW * 4, 256);
    });
}
void linearDodge(benchmark::State& state) {
    blendBench(state, [](uint8_t* b, uint8_t* s) {
        DoImgLinearDodgeAndBlend_BGRA(kW, kH, b, kW * 4, s, kW * 4, 64);
    });
}
void alphaBlend(benchmark::State& state) {
    blendBench(state, [](uint8_t* b, uint8_t* s) {
        ImageBlending_BGRA(reinterpret_cast<unsigned int*>(b), reinterpret_cast<unsigned int*>(s),
                           kW, kH);
    });
}
void addWeightedOpenCV(benchmark::State& state) {
    std::vector<uint8_t> base = frame(4), blend = frame(5);
    cv::Mat b(kH, kW, CV_8UC4, base.data()), s(kH, kW, CV_8UC4, blend.data());
    for (auto _ : state) {
        cv::addWeighted(b, 0.4, s, 0.6, 0.0, b);
        benchmark::DoNotOptimize(base.data());
    }
    setBytes(state);
}

void lutOurs(benchmark::State& state) {
    std::vector<uint8_t> img = frame(6);
    int tb[256], tg[256], tr[256];
    // The three curves stay within 0..255: at i = 255 they give 0, 254 (65025 >> 8) and 191 (127 +
    // 64).
    for (int i = 0; i < 256; ++i) tb[i] = 255 - i, tg[i] = (i * i) >> 8, tr[i] = i / 2 + 64;
    for (auto _ : state) {
        FilterImgByMappingTable_BGRA(reinterpret_cast<unsigned int*>(img.data()), kW * 4, kW, kH,
                                     tb, tg, tr);
        benchmark::DoNotOptimize(img.data());
    }
    setBytes(state);
}

void lutOpenCV(benchmark::State& state) {
    std::vector<uint8_t> img = frame(6), dst(kBytes);
    cv::Mat lut(1, 256, CV_8UC4);
    for (int i = 0; i < 256; ++i)
        lut.at<cv::Vec4b>(0, i) =
            cv::Vec4b(uint8_t(255 - i), uint8_t((i * i) >> 8), uint8_t(i / 2 + 64), uint8_t(i));
    cv::Mat s(kH, kW, CV_8UC4, img.data()), d(kH, kW, CV_8UC4, dst.data());
    for (auto _ : state) {
        cv::LUT(s, lut, d);
        benchmark::DoNotOptimize(dst.data());
    }
    setBytes(state);
}

}  // namespace

BENCHMARK_CAPTURE(stackBlurOurs, r5, 5)
    ->Name("prim/stackblur_r5/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stackBlurOpenCV, r5, 5)
    ->Name("prim/stackblur_r5/opencv")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stackBlurOurs, r50, 50)
    ->Name("prim/stackblur_r50/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stackBlurOpenCV, r50, 50)
    ->Name("prim/stackblur_r50/opencv")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stackBlurOurs, r254, 254)
    ->Name("prim/stackblur_r254/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stackBlurOpenCV, r254, 254)
    ->Name("prim/stackblur_r254/opencv")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(gaussianOurs)->Name("prim/gaussian/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(gaussianOpenCV)->Name("prim/gaussian/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(gaussianGreenOurs)->Name("prim/gaussian_green/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(frameMemcpy)->Name("prim/blend/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(overlay)->Name("prim/blend_overlay/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(multiply)->Name("prim/blend_multiply/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(screen)->Name("prim/blend_screen/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(screenFull)->Name("prim/blend_screen_full/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(linearDodge)->Name("prim/blend_lineardodge/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(alphaBlend)->Name("prim/blend_alpha/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(addWeightedOpenCV)->Name("prim/blend_alpha/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(lutOurs)->Name("prim/lut/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(lutOpenCV)->Name("prim/lut/opencv")->Unit(benchmark::kMillisecond);
