// Giddiness: the feedback transform and 3:1 blend against a model written from the rule
// over several frames, the paused (ZoomRate below 1) frames, degenerate sizes and reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "effects/time/VertigoFilter.h"
#include "history_support.h"

namespace morvane {
namespace {

using namespace history;

struct VertigoModel {
    int w, h;
    double phase = 0;
    std::vector<std::array<int, 3>> feedback;  // B, G, R of the current feedback frame

    VertigoModel(int w_, int h_) : w(w_), h(h_), feedback(size_t(w_) * h_, {0, 0, 0}) {}

    Frame frame(const Frame& src, double phaseParam, double zoomParam) {
        const double inc = phaseParam / 100;
        const int xc = w / 2, yc = h / 2;
        const double tf = double(xc * xc + yc * yc) * (zoomParam / 100 + 1.0);
        const double x = phase;
        const double dizz = std::sin(x) * 10 + std::sin(1.9 * x + 5) * 5;
        double vx, vy;
        if (w > h) {
            const double t = std::clamp(dizz, -double(xc), double(xc));
            vx = (yc * yc + (xc - std::fabs(t)) * xc) / tf;
            vy = t * yc / tf;
        } else {
            const double t = std::clamp(dizz, -double(yc), double(yc));
            vx = ((yc - std::fabs(t)) * yc + xc * xc) / tf;
            vy = t * xc / tf;
        }
        const int dx = int(vx * 65536), dy = int(vy * 65536);
        int sx = int((-vx * xc + vy * yc + xc + 2 * std::cos(5 * x)) * 65536);
        int sy = int((-vx * yc - vy * xc + yc + 2 * std::sin(6 * x)) * 65536);
        phase += inc;
        if (phase > 5.7e6) phase = 0;

        Frame out(src.size());
        std::vector<std::array<int, 3>> next(feedback.size());
        const long n = long(w) * h;
        for (int row = 0; row < h; ++row) {
            int px = sx, py = sy;
            for (int col = 0; col < w; ++col) {
                long i = long(std::floor(px / 65536.0)) + long(std::floor(py / 65536.0)) * w;
                i = std::clamp(i, 0L, n - 1);
                const size_t d = size_t(row) * w + col;
                const std::array<int, 3>& p = feedback[i];
                const int b = (3 * p[0] + src[4 * d]) / 4;
                const int g = (3 * (p[1] & 0xFC) + (src[4 * d + 1] & 0xFC)) / 4;
                const int r = (3 * (p[2] & 0xFC) + (src[4 * d + 2] & 0xFC)) / 4;
                out[4 * d] = b;
                out[4 * d + 1] = g;
                out[4 * d + 2] = r;
                out[4 * d + 3] = 255;
                next[d] = {b, g, r};
                px += dx;
                py += dy;
            }
            sx -= dy;
            sy += dx;
        }
        feedback = next;
        return out;
    }
};

TEST(Giddiness, FeedsBackThroughTheTurningZoomOverAFrameSequence) {
    // Wide and tall frames take the two branches of the transform; the phase steps are
    // large so that the rotation and the clamped index both come into play.
    struct Case {
        int w, h;
        double phase, zoom;
    };
    const Case cases[] = {{9, 7, 40, 4}, {7, 9, 65, 30}, {16, 5, 100, 100}, {3, 3, 13, 1}};
    for (const Case& c : cases) {
        const std::vector<Frame> frames = noiseFrames(c.w, c.h, 30, 11);
        CVertigoFilter fx(c.w, c.h);
        VertigoModel model(c.w, c.h);
        for (int k = 0; k < 30; ++k) {
            const Frame out = render(fx, frames[k], block(16, {c.phase, c.zoom}));
            ASSERT_EQ(out, model.frame(frames[k], c.phase, c.zoom))
                << c.w << "x" << c.h << " frame " << k;
        }
        EXPECT_DOUBLE_EQ(fx.phase(), model.phase);
    }
}

TEST(Giddiness, ZoomRateBelowOnePassesTheFrameAndPausesTheMotion) {
    const int w = 8, h = 6;
    const std::vector<Frame> frames = noiseFrames(w, h, 4, 2);
    for (double paused : {0.0, 0.5, -3.0}) {
        CVertigoFilter a(w, h), b(w, h);
        render(a, frames[0], block(16, {50, 4}));
        render(b, frames[0], block(16, {50, 4}));
        const double phase = a.phase();
        EXPECT_EQ(render(a, frames[1], block(16, {50, paused})), frames[1]);
        EXPECT_EQ(a.phase(), phase);
        // The paused frame leaves no trace: the next frame is as if it never came.
        EXPECT_EQ(render(a, frames[2], block(16, {50, 4})),
                  render(b, frames[2], block(16, {50, 4})));
    }
}

TEST(Giddiness, FirstFrameQuartersTheSourceWithOpaqueAlpha) {
    for (auto size : {std::array<int, 2>{1, 5}, {5, 1}, {2, 2}, {10, 4}}) {
        const int w = size[0], h = size[1];
        const Frame src = noiseFrame(w, h, 9);
        CVertigoFilter fx(w, h);
        Frame expected(src);
        for (size_t i = 0; i < src.size(); ++i) expected[i] = (i % 4 == 3) ? 255 : src[i] >> 2;
        EXPECT_EQ(render(fx, src, block(16, {1, 4})), expected) << w << "x" << h;
    }
    // A single pixel has no centre to turn about: it passes through.
    const Frame one = noiseFrame(1, 1, 4);
    CVertigoFilter fx(1, 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(render(fx, one, block(16, {1, 4})), one);
}

TEST(Giddiness, WithoutItsStateFramesPassThrough) {
    const Frame src = noiseFrame(6, 4, 1);
    CVertigoFilter fx(6, 4);
    fx.UnInit();
    EXPECT_EQ(render(fx, src, block(16, {1, 4})), src);
    fx.Init();
    EXPECT_NE(render(fx, src, block(16, {1, 4})), src);
}

TEST(Giddiness, ReportsTheValuesLastApplied) {
    CVertigoFilter fx(6, 4);
    auto report = [&](int index) {
        _tagEffectParamsInfo info;
        fx.GetParamsInfo(&info, index);
        return info;
    };
    EXPECT_EQ(std::wstring(report(0).name), L"PhaseIncrement");
    EXPECT_EQ(std::wstring(report(1).name), L"ZoomRate");
    EXPECT_EQ(report(1).index, 1);
    EXPECT_EQ(report(0).kind, MORVANE_PARAM_INT);
    EXPECT_NEAR(report(0).defaultValue, 1.0, 1e-9);
    EXPECT_NEAR(report(1).defaultValue, 4.0, 1e-9);
    EXPECT_EQ(report(1).maximum, 100.0);
    render(fx, noiseFrame(6, 4, 1), block(16, {30, 12}));
    EXPECT_NEAR(report(0).defaultValue, 30.0, 1e-9);
    EXPECT_NEAR(report(1).defaultValue, 12.0, 1e-9);
}

}  // namespace
}  // namespace morvane
