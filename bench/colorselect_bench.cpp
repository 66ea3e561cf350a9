// Colour selection at frame size: keep, remove and rotate hue bands against OpenCV's HSV
// conversion (the one pass these routines have to beat), and the focus colour and hue-class
// greying on their own.
#include <cstring>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "engine/colorselect/colorselect.h"
#include "morvane/colorselect.h"
#include "support/bench.h"

namespace {

struct BenchFrame {
    std::vector<uint8_t> source, pixels;
    AME_IMAGE image{};
    BenchFrame() {
        const auto size = morvane::bench::frameSize();
        source = morvane::bench::makeTestFrame(size.width, size.height);
        pixels = source;
        image = {32,           size.width,     size.height,
                 32,           size.width * 4, size.width * 4 * size.height,
                 pixels.data()};
    }
    // The routines work in place: the next run starts from the test frame again (untimed).
    void restore(benchmark::State& state) {
        state.PauseTiming();
        std::memcpy(pixels.data(), source.data(), source.size());
        state.ResumeTiming();
    }
};

void keepOurs(benchmark::State& state) {
    BenchFrame f;
    for (auto _ : state) {
        f.restore(state);
        PCKeepColor(&f.image, 0x00000000u);  // red, whose band wraps past 0
        benchmark::DoNotOptimize(f.pixels.data());
    }
}

void removeOurs(benchmark::State& state) {
    BenchFrame f;
    for (auto _ : state) {
        f.restore(state);
        PCRemoveColor(&f.image, 0x0300FF00u);  // green at 120 degrees
        benchmark::DoNotOptimize(f.pixels.data());
    }
}

void toHsvOpenCv(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    cv::Mat bgr = morvane::bench::makeTestImage(size.width, size.height, CV_8UC3);
    // Left empty here: the first cvtColor allocates it, and later runs reuse that buffer because
    // size and type stay the same.
    cv::Mat hsv;
    for (auto _ : state) {
        cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV_FULL);
        benchmark::DoNotOptimize(hsv.data);
    }
}

void changeAllOurs(benchmark::State& state) {
    BenchFrame f;
    for (auto _ : state) {
        // No restore here, so the 120 degree turns accumulate from run to run.
        PCChangeAllColor(&f.image, 120);  // hue rotation keeps the work per pixel the same
        benchmark::DoNotOptimize(f.pixels.data());
    }
}

void roundTripOpenCv(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    cv::Mat bgr = morvane::bench::makeTestImage(size.width, size.height, CV_8UC3);
    cv::Mat hsv, back;
    for (auto _ : state) {
        cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV_FULL);
        cv::cvtColor(hsv, back, cv::COLOR_HSV2BGR_FULL);
        benchmark::DoNotOptimize(back.data);
    }
}

MORVANE_PRIMITIVE_BENCH(keep_color, ours, keepOurs);
MORVANE_PRIMITIVE_BENCH(keep_color, opencv, toHsvOpenCv);
MORVANE_PRIMITIVE_BENCH(remove_color, ours, removeOurs);
MORVANE_PRIMITIVE_BENCH(remove_color, opencv, toHsvOpenCv);
MORVANE_PRIMITIVE_BENCH(change_all_color, ours, changeAllOurs);
// A rotated hue has to end up as BGR again, so the counterpart here converts both ways, while keep
// and remove are set against the forward conversion alone.
MORVANE_PRIMITIVE_BENCH(change_all_color, opencv, roundTripOpenCv);

void changeKept(benchmark::State& state) {
    BenchFrame f;
    for (auto _ : state) {
        f.restore(state);
        PCChangeKept(&f.image, 0x00000000u, 90);
        benchmark::DoNotOptimize(f.pixels.data());
    }
}

void focusColour(benchmark::State& state) {
    BenchFrame f;
    // A frame-sized mask, as the picture merge supplies it.
    BenchFrame mask;
    for (auto _ : state) {
        PCFocusColor(&f.image, &mask.image, f.image.width / 2, f.image.height / 2);
        benchmark::DoNotOptimize(f.pixels.data());
    }
}

void decolorization(benchmark::State& state) {
    BenchFrame f;
    // Must start at zero, since the loop below accumulates into it over the whole frame.
    int counts[morvane::kClassCount] = {};
    for (int y = 0; y < f.image.height; ++y)
        for (int x = 0; x < f.image.width; ++x) {
            // Widening to size_t before multiplying keeps the offset out of int arithmetic. At
            // width 1920, x = 2, y = 1 gives (1920 + 2) * 4 = 7688.
            const uint8_t* p = f.pixels.data() + (static_cast<size_t>(y) * f.image.width + x) * 4;
            // Bytes lie in B, G, R order, hence the reversed indices. Counting happens once,
            // outside the timed loop and before any greying alters the pixels.
            morvane::DropPixelRGBOYCP(p[2], p[1], p[0], counts);
        }
    for (auto _ : state) {
        f.restore(state);
        morvane::DoDecolorizationRGBOYCP(f.pixels.data(), f.image.width, f.image.height,
                                         f.image.stride, counts);
        benchmark::DoNotOptimize(f.pixels.data());
    }
}

BENCHMARK(changeKept)->Name("colorselect/change_kept")->Unit(benchmark::kMillisecond);
BENCHMARK(focusColour)->Name("colorselect/focus_color")->Unit(benchmark::kMillisecond);
BENCHMARK(decolorization)->Name("colorselect/decolorization")->Unit(benchmark::kMillisecond);

}  // namespace
