// Retro filters of the engine at the catalogue frame size, beside a frame copy.
#include <cstring>
#include <string>

#include <opencv2/core.hpp>

#include "engine/core.h"
#include "morvane/tonetables.h"
#include "support/bench.h"

namespace {

void runEngine(benchmark::State& state, int id) {
    const auto size = morvane::bench::frameSize();
    const std::vector<uint8_t> source = morvane::bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> frame = source;
    AME_IMAGE img{32,          size.width,     size.height,
                  32,          size.width * 4, size.width * size.height * 4,
                  frame.data()};
    void* inst = nullptr;
    CreateAmEffect(&inst, id);
    for (auto _ : state) {
        std::memcpy(frame.data(), source.data(), source.size());
        ExcuteAmEffect(static_cast<AME_INST*>(inst), &img, nullptr);
        benchmark::DoNotOptimize(frame.data());
    }
    ReleaseAmEffect(static_cast<AME_INST*>(inst));
}

// The frame restore inside each engine loop, measured alone, for reading the rows above.
void restoreOnly(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    const std::vector<uint8_t> source = morvane::bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> frame = source;
    for (auto _ : state) {
        std::memcpy(frame.data(), source.data(), source.size());
        benchmark::DoNotOptimize(frame.data());
    }
}

struct Registrar {
    Registrar() {
        const struct {
            int id;
            const char* name;
        } looks[] = {{44, "old_movie"}, {45, "1839"},        {46, "1920"},       {47, "7os"},
                     {48, "siena"},     {50, "cyan_blue"},   {54, "grey_retro"}, {56, "xpro"},
                     {65, "seasons"},   {75, "youth_fresh"}, {80, "blue_tears"}};
        for (const auto& l : looks) {
            benchmark::RegisterBenchmark(("engine/retro/" + std::string(l.name)).c_str(),
                                         [id = l.id](benchmark::State& s) { runEngine(s, id); })
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark("engine/retro/frame_restore", restoreOnly)
            ->Unit(benchmark::kMillisecond);
    }
} registrar;

// A curve set against cv::LUT doing the same per-channel mapping on the same frame.
void curveSetOurs(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    std::vector<uint8_t> frame = morvane::bench::makeTestFrame(size.width, size.height);
    AME_IMAGE img{32,          size.width,     size.height,
                  32,          size.width * 4, size.width * size.height * 4,
                  frame.data()};
    void* inst = nullptr;
    CreateAmEffect(&inst, 80);
    for (auto _ : state) {
        ExcuteAmEffect(static_cast<AME_INST*>(inst), &img, nullptr);
        benchmark::DoNotOptimize(frame.data());
    }
    ReleaseAmEffect(static_cast<AME_INST*>(inst));
}

void curveSetOpenCv(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    cv::Mat frame = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    cv::Mat lut(1, 256, CV_8UC4), out;
    for (int i = 0; i < 256; ++i) {
        lut.at<cv::Vec4b>(0, i) =
            cv::Vec4b(uchar(g_TuneMap_BlueTearB[i]), uchar(g_TuneMap_BlueTearG[i]),
                      uchar(g_TuneMap_BlueTearR[i]), uchar(i));
    }
    for (auto _ : state) {
        cv::LUT(frame, lut, out);
        benchmark::DoNotOptimize(out.data);
    }
}

MORVANE_PRIMITIVE_BENCH(curve_set, ours, curveSetOurs);
MORVANE_PRIMITIVE_BENCH(curve_set, opencv, curveSetOpenCv);

}  // namespace
