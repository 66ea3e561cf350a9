// Look toolkit blurs beside the OpenCV routines doing the same job.
#include <opencv2/imgproc.hpp>

#include "morvane/looks.h"
#include "support/bench.h"

namespace {

AME_IMAGE frameOf(cv::Mat& m) {
    return AME_IMAGE{32,
                     m.cols,
                     m.rows,
                     32,
                     static_cast<int32_t>(m.step),
                     static_cast<int32_t>(m.step * m.rows),
                     m.data};
}

void boxOurs(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    const cv::Mat source = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    cv::Mat work = source.clone();
    AME_IMAGE img = frameOf(work);
    for (auto _ : state) {
        source.copyTo(work);
        ImageMeanBlurStandard(&img, 3);
        benchmark::DoNotOptimize(work.data);
    }
}

void boxOpenCv(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    const cv::Mat source = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    cv::Mat work = source.clone(), out;
    for (auto _ : state) {
        source.copyTo(work);
        // A radius of 3 covers 2 * 3 + 1 = 7 pixels per side, hence the 7x7 kernel.
        cv::blur(work, out, cv::Size(7, 7));
        benchmark::DoNotOptimize(out.data);
    }
}

void gaussOurs(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    const cv::Mat source = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    cv::Mat work = source.clone();
    AME_IMAGE img = frameOf(work);
    for (auto _ : state) {
        source.copyTo(work);
        GaussBlurBGRA(&img, 10);
        benchmark::DoNotOptimize(work.data);
    }
}

void gaussOpenCv(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    const cv::Mat source = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    cv::Mat work = source.clone(), out;
    for (auto _ : state) {
        source.copyTo(work);
        // Radius 10 gives 2 * 10 + 1 = 21 taps per axis, and a sigma of 10 / 3 puts the kernel's
        // edge at three sigma.
        cv::GaussianBlur(work, out, cv::Size(21, 21), 10.0 / 3.0);
        benchmark::DoNotOptimize(out.data);
    }
}

MORVANE_PRIMITIVE_BENCH(look_box_r3, ours, boxOurs);
MORVANE_PRIMITIVE_BENCH(look_box_r3, opencv, boxOpenCv);
MORVANE_PRIMITIVE_BENCH(look_gauss_r10, ours, gaussOurs);
MORVANE_PRIMITIVE_BENCH(look_gauss_r10, opencv, gaussOpenCv);

}  // namespace

namespace {

void claheOurs(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    const cv::Mat source = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    cv::Mat work = source.clone();
    AME_IMAGE img = frameOf(work);
    for (auto _ : state) {
        source.copyTo(work);
        ClaheGrayImage(&img);
        benchmark::DoNotOptimize(work.data);
    }
}

// The same job as ClaheGrayImage: from a fresh copy of the BGRA frame, its grey plane,
// equalised over 8 x 8 tiles with clip limit 4, written back to B, G and R (alpha kept).
void claheOpenCv(benchmark::State& state) {
    const auto size = morvane::bench::frameSize();
    const cv::Mat source = morvane::bench::makeTestImage(size.width, size.height, CV_8UC4);
    cv::Ptr<cv::CLAHE> clahe = cv::createCLAHE(4.0, cv::Size(8, 8));
    cv::Mat work = source.clone(), grey, out;
    const int toBgr[] = {0, 0, 0, 1, 0, 2};
    for (auto _ : state) {
        source.copyTo(work);
        cv::cvtColor(work, grey, cv::COLOR_BGRA2GRAY);
        clahe->apply(grey, out);
        cv::mixChannels(&out, 1, &work, 1, toBgr, 3);
        benchmark::DoNotOptimize(work.data);
    }
}

MORVANE_PRIMITIVE_BENCH(clahe, ours, claheOurs);
MORVANE_PRIMITIVE_BENCH(clahe, opencv, claheOpenCv);

}  // namespace
