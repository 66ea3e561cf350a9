// HSV round trip of a frame against OpenCV's full-range HSV conversion and back.
#include <cstring>

#include <opencv2/imgproc.hpp>

#include "morvane/primitives.h"
#include "support/bench.h"

namespace {

// Converts each four-byte pixel to HSV and straight back, one call pair per pixel, writing to a
// separate buffer so that every run reads the same unchanged frame.
void roundTripOurs(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    std::vector<uint8_t> frame = morvane::bench::makeTestFrame(size.width, size.height);
    std::vector<uint8_t> out(frame.size());
    const size_t n = frame.size() / 4;
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) {
            unsigned int p;
            // memcpy loads the pixel without breaking alignment or aliasing rules, which casting
            // the byte pointer would risk.
            std::memcpy(&p, frame.data() + 4 * i, 4);
            const unsigned int q = Hsv2Rgb360(Rgb2Hsv360(p));
            std::memcpy(out.data() + 4 * i, &q, 4);
        }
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
