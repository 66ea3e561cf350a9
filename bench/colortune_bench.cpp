// Colour-tune looks at the catalogue frame size: curve presets with and without their
// picture blend, the old photo, and the vignette presets on their cached distance map.
#include <functional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/core.h"
#include "looks/colortune.h"
#include "morvane/tonetables.h"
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

// One look run repeatedly in place; the work per pixel does not depend on the values, so
// the frame is not restored between runs.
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
            {"zhoutian_curves", 67,
             [](Pictures& p) { return DoColorTune_ZhouTian(&p.img, p.inst); }},
            {"congde_overlay", 2194,
             [](Pictures& p) { return DoColorTune_CongDe(&p.img, &p.pic, p.inst); }},
            {"huangtu_multiply", 2193,
             [](Pictures& p) { return DoColorTune_HuangTu(&p.img, &p.pic, p.inst); }},
            {"tongmu_screen", 2194,
             [](Pictures& p) { return DoColorTune_TongMu(&p.img, &p.pic, p.inst); }},
            {"old_photo", 2203,
             [](Pictures& p) { return DoOldTimePhoto_QM(&p.img, &p.pic, p.inst); }},
            {"aegean", 82, [](Pictures& p) { return ExcuteAmEffect(p.inst, &p.img, nullptr); }},
            {"velmar", 82, [](Pictures& p) { return DoColorTune_Velmar(&p.img, p.inst); }},
            {"western", 82, [](Pictures& p) { return DoColorTune_Western(&p.img, p.inst); }},
            {"beach_vintage", 82,
             [](Pictures& p) { return DoMergeBeachVintage(&p.img, &p.pic, p.inst); }},
        };
        for (const auto& l : looks) {
            benchmark::RegisterBenchmark(
                ("engine/colortune/" + std::string(l.name)).c_str(),
                [id = l.id, look = l.look](benchmark::State& s) { runLook(s, id, look); })
                ->Unit(benchmark::kMillisecond);
        }
    }
} registrar;

// A curve preset against cv::LUT doing the same per-channel mapping on the same frame.
void tuneCurvesOurs(benchmark::State& state) {
    Pictures p(67);
    for (auto _ : state) {
        DoColorTune_ZhouTian(&p.img, p.inst);
        benchmark::DoNotOptimize(p.frame.data());
    }
}

void tuneCurvesOpenCv(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    cv::Mat frame = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    cv::Mat lut(1, 256, CV_8UC4), out;
    for (int i = 0; i < 256; ++i)
        lut.at<cv::Vec4b>(0, i) =
            cv::Vec4b(uchar(g_TuneMap_ZhouTianBlue[i]), uchar(g_TuneMap_ZhouTianGreen[i]),
                      uchar(g_TuneMap_ZhouTianRed[i]), uchar(i));
    for (auto _ : state) {
        cv::LUT(frame, lut, out);
        benchmark::DoNotOptimize(out.data);
    }
}

MORVANE_PRIMITIVE_BENCH(tune_curves, ours, tuneCurvesOurs);
MORVANE_PRIMITIVE_BENCH(tune_curves, opencv, tuneCurvesOpenCv);

// The old photo's blur stage beside cv::GaussianBlur with the same 25 x 25 kernel, sigma 10,
// on the same BGRA frame (ours also stretches the luma and blends the picture).
void oldPhotoOurs(benchmark::State& state) {
    Pictures p(2203);
    for (auto _ : state) {
        DoOldTimePhoto_QM(&p.img, &p.pic, p.inst);
        benchmark::DoNotOptimize(p.frame.data());
    }
}

void oldPhotoOpenCv(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    cv::Mat frame = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4), out;
    for (auto _ : state) {
        cv::GaussianBlur(frame, out, cv::Size(25, 25), 10.0);
        benchmark::DoNotOptimize(out.data);
    }
}

MORVANE_PRIMITIVE_BENCH(old_photo_blur, ours, oldPhotoOurs);
MORVANE_PRIMITIVE_BENCH(old_photo_blur, opencv, oldPhotoOpenCv);

}  // namespace
