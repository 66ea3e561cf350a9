// HSV round trip of a frame against OpenCV's full-range HSV conversion and back. Ours is the
// colour-selection frame loop (Rgb2Hsv360, then Hsv2Rgb360, per pixel) with the hue kept.
#include <opencv2/imgproc.hpp>

#include "primitives/hsv_rows.h"
#include "support/bench.h"

namespace {

void roundTripOurs(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    std::vector<uint8_t> frame = morvane::bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> out(frame.size());
    const int rowBytes = 4 * size.width;
    for (auto _ : state) {
        for (int y = 0; y < size.height; ++y)
            morvane::hsv::rotateHues(frame.data() + static_cast<size_t>(y) * rowBytes,
                                     out.data() + static_cast<size_t>(y) * rowBytes, size.width, 0);
        benchmark::DoNotOptimize(out.data());
    }
}

void roundTripOpenCv(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    cv::Mat bgr = morvane::bench::makeTestImage(size.width, size.height, CV_8UC3);
    cv::Mat hsv, back;
    for (auto _ : state) {
        // The FULL codes scale hue to 0..255 instead of 0..179, so both directions must use them
        // or the hues would come back wrong.
        cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV_FULL);
        cv::cvtColor(hsv, back, cv::COLOR_HSV2BGR_FULL);
        benchmark::DoNotOptimize(back.data);
    }
}

MORVANE_PRIMITIVE_BENCH(hsv_round_trip, ours, roundTripOurs);
MORVANE_PRIMITIVE_BENCH(hsv_round_trip, opencv, roundTripOpenCv);

}  // namespace
