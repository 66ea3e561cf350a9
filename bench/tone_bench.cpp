// Tone-table effects at 1920x1080: each effect's frame against a plain frame copy and
// against cv::LUT on CV_8UC4 applying the same tables (Equalize: with its three
// histograms). One thread throughout.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "effects/tone/Balance.h"
#include "effects/tone/Brightness.h"
#include "effects/tone/ColorAdjFilter.h"
#include "effects/tone/Contrast.h"
#include "effects/tone/Equalize.h"
#include "effects/tone/Gamma.h"
#include "effects/tone/SlopSat.h"
#include "effects/tone/ThresHold.h"
#include "plugin/factory.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// The cast comes first so the product is formed in size_t; it is 8294400 bytes.
constexpr std::size_t kBytes = static_cast<std::size_t>(kWidth) * kHeight * 4;

// The frame is built on the first call and then shared by the benchmarks here, so nothing may
// write to it. The fixed seed gives the same bytes on each run, and random bytes spread the
// lookups over the whole of each table.
const std::vector<unsigned char>& sourceFrame() {
    static const std::vector<unsigned char> frame = [] {
        std::vector<unsigned char> f(kBytes);
        std::mt19937 rng(1080);
        for (unsigned char& b : f) b = static_cast<unsigned char>(rng());
        return f;
    }();
    return frame;
}

_tagEffectParams makeBlock(int id, std::initializer_list<double> values) {
    // Clearing the block first makes the values that are not listed zero. The list must not be
    // longer than the values array, since the loop does not check.
    _tagEffectParams b;
    std::memset(&b, 0, sizeof b);
    b.effectId = id;
    int i = 0;
    for (double v : values) b.values[i++] = v;
    return b;
}

void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kBytes));
}

void BM_Memcpy(benchmark::State& state) {
    const std::vector<unsigned char>& src = sourceFrame();
    std::vector<unsigned char> dst(kBytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kBytes);
        // Nothing reads dst afterwards; these two calls make the compiler treat the copied bytes
        // as used, so it cannot drop the copy.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}
BENCHMARK(BM_Memcpy)->Name("prim/memcpy_1920x1080");

// One frame of the effect per iteration, tables rebuilt from the block as a host drives it.
template <class T>
void runOurs(benchmark::State& state, const _tagEffectParams& params) {
    const std::vector<unsigned char>& src = sourceFrame();
    std::vector<unsigned char> dst(kBytes);
    // The effect is built outside the loop, so its construction is not timed and whatever state it
    // holds carries over between iterations.
    T fx(kWidth, kHeight);
    _tagEffectParams block = params;
    for (auto _ : state) {
        // DoEffect takes a non-const source, hence the cast; the effect must still leave these
        // shared pixels unwritten.
        fx.DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), &block);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}

// cv::LUT with a 4-channel table: bytes 0..2 through t0, t1, t2, byte 3 unchanged.
cv::Mat lut4(const unsigned char* t0, const unsigned char* t1, const unsigned char* t2) {
    // cv::LUT looks up each channel in the matching channel of this row, so a pixel (10, 20, 30,
    // 40) becomes (t0[10], t1[20], t2[30], 40).
    cv::Mat lut(1, 256, CV_8UC4);
    for (int i = 0; i < 256; ++i) {
        lut.at<cv::Vec4b>(0, i) = cv::Vec4b(t0[i], t1[i], t2[i], static_cast<unsigned char>(i));
    }
    return lut;
}

void runOpenCv(benchmark::State& state, const cv::Mat& lut) {
    cv::Mat src(kHeight, kWidth, CV_8UC4, const_cast<unsigned char*>(sourceFrame().data()));
    cv::Mat dst(kHeight, kWidth, CV_8UC4);
    for (auto _ : state) {
        cv::LUT(src, lut, dst);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
    setBytes(state);
}

// The tables an effect applied on its last frame, as a cv::LUT table.
template <class T>
cv::Mat tablesAfterFrame(const _tagEffectParams& params) {
    std::vector<unsigned char> dst(kBytes);
    T fx(kWidth, kHeight);
    _tagEffectParams block = params;
    fx.DoEffect(const_cast<unsigned char*>(sourceFrame().data()), dst.data(), &block);
    return lut4(fx.table(), fx.table(), fx.table());
}

#define TONE_PAIR(Class, ...)                                                               \
    void BM_##Class##_ours(benchmark::State& state) {                                       \
        runOurs<morvane::C##Class>(state, makeBlock(0, {__VA_ARGS__}));                     \
    }                                                                                       \
    void BM_##Class##_opencv(benchmark::State& state) {                                     \
        runOpenCv(state, tablesAfterFrame<morvane::C##Class>(makeBlock(0, {__VA_ARGS__}))); \
    }                                                                                       \
    BENCHMARK(BM_##Class##_ours)->Name("prim/lut_" #Class "/ours");                         \
    BENCHMARK(BM_##Class##_opencv)->Name("prim/lut_" #Class "/opencv");

TONE_PAIR(Brightness, 70)
TONE_PAIR(Contrast, 70)
TONE_PAIR(Gamma, 70)
TONE_PAIR(ThresHold, 100)

// Equalize: ours builds the histograms and tables per frame; OpenCV's side does the same
// with three cv::calcHist calls before its cv::LUT.
void BM_Equalize_ours(benchmark::State& state) {
    runOurs<morvane::CEqualize>(state, makeBlock(39, {}));
}
void BM_Equalize_opencv(benchmark::State& state) {
    cv::Mat src(kHeight, kWidth, CV_8UC4, const_cast<unsigned char*>(sourceFrame().data()));
    cv::Mat dst(kHeight, kWidth, CV_8UC4);
    const double pixels = static_cast<double>(kWidth) * kHeight;
    for (auto _ : state) {
        unsigned char tables[3][256];
        for (int k = 0; k < 3; ++k) {
            cv::Mat hist;
            const int channels[] = {k};
            const int histSize[] = {256};
            const float range[] = {0, 256};
            const float* ranges[] = {range};
            cv::calcHist(&src, 1, channels, cv::Mat(), hist, 1, histSize, ranges);
            double cumulative = 0;
            for (int v = 0; v < 256; ++v) {
                cumulative += hist.at<float>(v);
                const double level = cumulative * 256 / pixels;
                tables[k][v] = static_cast<unsigned char>(level > 255 ? 255 : level);
            }
        }
        cv::LUT(src, lut4(tables[0], tables[1], tables[2]), dst);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
    setBytes(state);
}
BENCHMARK(BM_Equalize_ours)->Name("prim/lut_Equalize/ours");
BENCHMARK(BM_Equalize_opencv)->Name("prim/lut_Equalize/opencv");

void BM_ColorAdjFilter_ours(benchmark::State& state) {
    runOurs<morvane::CColorAdjFilter>(state, makeBlock(49, {200, 127.5, 60}));
}
void BM_ColorAdjFilter_opencv(benchmark::State& state) {
    std::vector<unsigned char> dst(kBytes);
    morvane::CColorAdjFilter fx(kWidth, kHeight);
    // These values must match those of BM_ColorAdjFilter_ours, or the two sides would apply
    // different tables.
    _tagEffectParams block = makeBlock(49, {200, 127.5, 60});
    fx.DoEffect(const_cast<unsigned char*>(sourceFrame().data()), dst.data(), &block);
    // The tables are reached through fx, which therefore has to live until lut4 has copied them.
    const morvane::lut_s& t = *fx.settings()->lut;
    runOpenCv(state, lut4(t.table[0], t.table[1], t.table[2]));
}
BENCHMARK(BM_ColorAdjFilter_ours)->Name("prim/lut_ColorAdjFilter/ours");
BENCHMARK(BM_ColorAdjFilter_opencv)->Name("prim/lut_ColorAdjFilter/opencv");

void BM_SlopSat_ours(benchmark::State& state) {
    // The fourth value is the only one that differs from BM_SlopSat_saturation, 255 here against
    // 128 there; the OpenCV side applies tables alone.
    runOurs<morvane::CSlopSat>(state, makeBlock(43, {200, 255, 100, 255}));
}
void BM_SlopSat_opencv(benchmark::State& state) {
    std::vector<unsigned char> dst(kBytes);
    morvane::CSlopSat fx(kWidth, kHeight);
    _tagEffectParams block = makeBlock(43, {200, 255, 100, 255});
    fx.DoEffect(const_cast<unsigned char*>(sourceFrame().data()), dst.data(), &block);
    // Blue, green, red is the byte order of a BGRA pixel, so each table lands on its own channel.
    runOpenCv(state, lut4(fx.blueTable(), fx.greenTable(), fx.redTable()));
}
// The saturation step works in double per pixel; no table alone does it.
void BM_SlopSat_saturation(benchmark::State& state) {
    runOurs<morvane::CSlopSat>(state, makeBlock(43, {200, 255, 100, 128}));
}
BENCHMARK(BM_SlopSat_ours)->Name("prim/lut_SlopSat/ours");
BENCHMARK(BM_SlopSat_opencv)->Name("prim/lut_SlopSat/opencv");
// This one has no OpenCV partner, so it is named outside the prim/ pairs.
BENCHMARK(BM_SlopSat_saturation)->Name("effect/SlopSat_saturation/ours");

// Balance over the whole frame ("IsLeft" 1, "IsSplit" 0) so both sides map every pixel.
void BM_Balance_ours(benchmark::State& state) {
    runOurs<morvane::CBalance>(state, makeBlock(55, {255, 200, 127.5, 1, 0}));
}
void BM_Balance_opencv(benchmark::State& state) {
    int curves[3][256];
    // buildCurve takes fractions of 255, so the block values of BM_Balance_ours are divided here:
    // 127.5 becomes 0.5. Unlike the other pairs, no frame has to run first.
    morvane::CBalance::buildCurve(255 / 255.0, curves[0]);
    morvane::CBalance::buildCurve(200 / 255.0, curves[1]);
    morvane::CBalance::buildCurve(127.5 / 255, curves[2]);
    unsigned char t[3][256];
    for (int k = 0; k < 3; ++k) {
        // The cast keeps only the low eight bits, so the curve entries have to lie in 0 to 255.
        for (int i = 0; i < 256; ++i) t[k][i] = static_cast<unsigned char>(curves[k][i]);
    }
    runOpenCv(state, lut4(t[1], t[0], t[2]));  // "G" to byte 0, "R" to byte 1
}
// The default split: half the frame mapped, half copied.
void BM_Balance_half(benchmark::State& state) {
    runOurs<morvane::CBalance>(state, makeBlock(55, {255, 255, 127.5, 0, 1}));
}
BENCHMARK(BM_Balance_ours)->Name("prim/lut_Balance/ours");
BENCHMARK(BM_Balance_opencv)->Name("prim/lut_Balance/opencv");
BENCHMARK(BM_Balance_half)->Name("effect/Balance_half/ours");

}  // namespace
