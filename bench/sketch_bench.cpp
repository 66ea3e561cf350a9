// Sketch and stylize looks at the catalogue frame size, and the two neighbourhood looks
// beside OpenCV doing the same 3 x 3 work (grey conversion, maximum, mean) on the same frame.
#include <functional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/core.h"
#include "morvane/looks.h"
#include "support/bench.h"

namespace {

struct Pictures {
    std::vector<uint8_t> frame, picture;
    AME_IMAGE img{}, pic{};
    AME_INST* inst = nullptr;

    explicit Pictures(int id) {
        const auto size = morvane::bench::frameSize();
        frame = morvane::bench::makeTestFrame(size.width, size.height, 1);
        picture = morvane::bench::makeTestFrame(size.width, size.height, 7);
        const int bytes = size.width * size.height * 4;
        img = {32, size.width, size.height, 32, size.width * 4, bytes, frame.data()};
        pic = {32, size.width, size.height, 32, size.width * 4, bytes, picture.data()};
        void* p = nullptr;
        CreateAmEffect(&p, id);
        inst = static_cast<AME_INST*>(p);
    }
    ~Pictures() { ReleaseAmEffect(inst); }
};

// A look run repeatedly in place: the work per pixel does not depend on the values, so the
// frame is not restored between runs. The canvas builds its mask on the first run and then
// shows its steady state.
void runLook(benchmark::State& state, int id, const std::function<int(Pictures&)>& look) {
    Pictures p(id);
    for (auto _ : state) {
        look(p);
        benchmark::DoNotOptimize(p.frame.data());
    }
}

struct Registrar {
    Registrar() {
        const struct {
            const char* name;
            int id;
            std::function<int(Pictures&)> look;
        } looks[] = {
            {"classic", 2205,
             [](Pictures& p) { return DoMergeSketch_Classic(&p.img, &p.pic, p.inst); }},
            {"canvas", 2204,
             [](Pictures& p) { return DoMergeSketch_Canvas(&p.img, &p.pic, p.inst); }},
            {"canvas_engine", 2204,
             [](Pictures& p) { return ExcuteAmEffect(p.inst, &p.img, &p.pic); }},
            {"once", 1025, [](Pictures& p) { return DoWarpOnce(&p.img, p.inst); }},
            {"crayon", 1025, [](Pictures& p) { return DoWarpCrayon(&p.img, p.inst); }},
            {"neon", 1025, [](Pictures& p) { return DoWarpNeonLight(&p.img, p.inst); }},
        };
        for (const auto& l : looks) {
            benchmark::RegisterBenchmark(
                ("engine/sketch/" + std::string(l.name)).c_str(),
                [id = l.id, look = l.look](benchmark::State& s) { runLook(s, id, look); })
                ->Unit(benchmark::kMillisecond);
        }
    }
} registrar;

void classicOurs(benchmark::State& state) {
    Pictures p(2205);
    for (auto _ : state) {
        DoMergeSketch_Classic(&p.img, &p.pic, p.inst);
        benchmark::DoNotOptimize(p.frame.data());
    }
}

// The same steps where OpenCV has a routine for them: the grey plane, its 3 x 3 maximum, the
// dodge (the grey over the maximum, scaled by 256 and saturated) and the grey written into
// the B, G and R of a BGRA frame. Ours also takes the soft light with the picture, which
// has no OpenCV routine, and keeps the frame's alpha.
void classicOpenCv(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    cv::Mat frame = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4), grey, max,
            dodge, out;
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    for (auto _ : state) {
        cv::cvtColor(frame, grey, cv::COLOR_BGRA2GRAY);
        cv::dilate(grey, max, kernel);
        cv::divide(grey, max, dodge, 256.0);
        cv::cvtColor(dodge, out, cv::COLOR_GRAY2BGRA);
        benchmark::DoNotOptimize(out.data);
    }
}

void neonOurs(benchmark::State& state) {
    Pictures p(1025);
    for (auto _ : state) {
        DoWarpNeonLight(&p.img, p.inst);
        benchmark::DoNotOptimize(p.frame.data());
    }
}

// Grey plane, 3 x 3 mean, then its 3 x 3 maximum and minimum.
void neonOpenCv(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    cv::Mat frame = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4), grey, mean,
            max, min;
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    for (auto _ : state) {
        cv::cvtColor(frame, grey, cv::COLOR_BGRA2GRAY);
        cv::blur(grey, mean, cv::Size(3, 3));
        cv::dilate(mean, max, kernel);
        cv::erode(mean, min, kernel);
        benchmark::DoNotOptimize(max.data);
        benchmark::DoNotOptimize(min.data);
    }
}

}  // namespace

MORVANE_PRIMITIVE_BENCH(sketch_classic, ours, classicOurs);
MORVANE_PRIMITIVE_BENCH(sketch_classic, opencv, classicOpenCv);
MORVANE_PRIMITIVE_BENCH(sketch_neon, ours, neonOurs);
MORVANE_PRIMITIVE_BENCH(sketch_neon, opencv, neonOpenCv);
