#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/mosaic/Curves.h"
#include "support.h"

namespace morvane {
namespace mosaic {
namespace {

TEST(Grid, CellAndLineSizes) {
    struct Case {
        int w, h, number, lineWidth;
        CCurves::Grid g;
    } cases[] = {
        // f = 0.67 in single precision: trunc(1920 x 0.33) = 633, trunc(1080 x 0.33) = 356.
        {1920, 1080, 72, 4, {633, 356, 25, 14}},
        // Number - 5 below 1 takes f = 0.01.
        {100, 50, 5, 10, {99, 49, 9, 4}},
        {100, 50, -1000, 10, {99, 49, 9, 4}},
        // Number 100: f = 0.95; narrow frames keep cells and lines of at least one pixel.
        {100, 40, 100, 1, {5, 2, 1, 1}},
        {10, 10, 100, 4, {1, 1, 1, 1}},
        {1, 1, 100, 100, {1, 1, 1, 1}},
        // Line widths beyond the cell and negative ones.
        {64, 48, 55, 300, {32, 24, 96, 72}},
        {64, 48, 55, -50, {32, 24, 1, 1}},
    };
    for (const Case& c : cases) {
        const CCurves::Grid g = CCurves::gridFor(c.w, c.h, c.number, c.lineWidth);
        EXPECT_EQ(g.cw, c.g.cw) << c.w << "x" << c.h << " n " << c.number;
        EXPECT_EQ(g.ch, c.g.ch) << c.w << "x" << c.h << " n " << c.number;
        EXPECT_EQ(g.lx, c.g.lx) << c.w << "x" << c.h << " n " << c.number;
        EXPECT_EQ(g.ly, c.g.ly) << c.w << "x" << c.h << " n " << c.number;
    }
}

// Expected grid output from the rules, with the cell and line sizes given.
Frame expectedGrid(const Frame& src, int w, int h, CCurves::Grid g, bool lighten, bool black) {
    Frame e = src;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = e.data() + (static_cast<size_t>(y) * w + x) * 4;
            const bool line = x % g.cw <= g.lx || y % g.ch <= g.ly;
            for (int k = 0; k < 3; ++k) {
                if (line && black) p[k] = 0;
                if (!line && lighten) p[k] = static_cast<unsigned char>((p[k] >> 1) + 127);
            }
        }
    return e;
}

TEST(Grid, FullHdAtNumber72AllSwitches) {
    const int w = 1920, h = 1080;
    const Frame src = noiseFrame(w, h, 20);
    const CCurves::Grid g{633, 356, 25, 14};
    for (int channel : {0, 1})
        for (int notFill : {0, 1}) {
            CCurves fx(w, h);
            const Frame out = render(fx, src, block(21, {double(channel), 72, 4, double(notFill)}));
            EXPECT_EQ(out, expectedGrid(src, w, h, g, channel != 0, notFill == 0))
                << channel << " " << notFill;
        }
    // Line columns 0..25 and 633..658, line rows 0..14; (26, 15) is the first cell pixel.
    CCurves fx(w, h);
    const Frame out = render(fx, src, block(21, {1, 72, 4, 0}));
    EXPECT_EQ(px(out, w, 25, 100)[0], 0);
    EXPECT_EQ(px(out, w, 100, 14)[1], 0);
    EXPECT_EQ(px(out, w, 26, 15)[2], (px(src, w, 26, 15)[2] >> 1) + 127);
    EXPECT_EQ(px(out, w, 658, 200)[0], 0);
    EXPECT_EQ(px(out, w, 659, 200)[0], (px(src, w, 659, 200)[0] >> 1) + 127);
    EXPECT_EQ(px(out, w, 26, 15)[3], px(src, w, 26, 15)[3]) << "alpha comes from the source";
}

TEST(Grid, SmallFramesAtTheLargestNumber) {
    const int sizes[][2] = {{10, 10}, {1, 1}, {3, 1}, {1, 3}, {19, 2}};
    for (const auto& s : sizes) {
        CCurves fx(s[0], s[1]);
        const Frame src = noiseFrame(s[0], s[1], 21);
        const Frame out = render(fx, src, block(21, {1, 100, 4, 0}));
        // Cells of one pixel are all line: every colour byte black, alpha kept.
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], i % 4 == 3 ? src[i] : 0) << s[0] << "x" << s[1] << " byte " << i;
    }
}

TEST(Grid, DescribesSwitchesAndReportsTheLastValues) {
    CCurves fx(32, 32);
    struct Row {
        const wchar_t* name;
        int kind;
        double min, def, max;
    } rows[] = {{L"Channel", 1, 0, 1, 1},
                {L"Number", 0, 1, 72, 100},
                {L"LineWidth", 0, 1, 4, 100},
                {L"NotFillBlack", 1, 0, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        const _tagEffectParamsInfo info = describe(fx, i);
        EXPECT_EQ(std::wstring(info.name), rows[i].name);
        EXPECT_EQ(info.kind, rows[i].kind) << i;
        EXPECT_EQ(info.minimum, rows[i].min) << i;
        EXPECT_EQ(info.defaultValue, rows[i].def) << i;
        EXPECT_EQ(info.maximum, rows[i].max) << i;
    }
    EXPECT_EQ(describe(fx, 4).kind, 0x5A5A5A5A);
    EXPECT_EQ(describe(fx, -1).kind, 0x5A5A5A5A);
    render(fx, noiseFrame(32, 32, 22), block(21, {0.9, 50.7, 12.2, NAN}));
    EXPECT_EQ(describe(fx, 0).defaultValue, 0);
    EXPECT_EQ(describe(fx, 1).defaultValue, 50);
    EXPECT_EQ(describe(fx, 2).defaultValue, 12);
    EXPECT_EQ(describe(fx, 3).defaultValue, 0);
}

TEST(CurveToolkit, GaussSolvesAndRefusesSingularSystems) {
    // y = 1 and x + y = 3, the first row with a zero pivot: x = 2, y = 1.
    double m[] = {0, 1, 1, 1, 1, 3};
    const std::vector<double> x = CCurves::GaussSLESolve(2, m);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_DOUBLE_EQ(x[0], 2);
    EXPECT_DOUBLE_EQ(x[1], 1);
    double singular[] = {1, 2, 3, 2, 4, 6};
    EXPECT_TRUE(CCurves::GaussSLESolve(2, singular).empty());
    double zeros[] = {0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(CCurves::GaussSLESolve(2, zeros).empty());
    EXPECT_TRUE(CCurves::GaussSLESolve(0, m).empty());
    EXPECT_TRUE(CCurves::GaussSLESolve(2, nullptr).empty());
}

TEST(CurveToolkit, LineParabolaAndSpline) {
    const double line[] = {1, 3, 3, 7};  // y = 2x + 1
    const std::vector<double> k2 = CCurves::CalcSplineCoeffs(line, 2);
    ASSERT_EQ(k2.size(), 2u);
    EXPECT_DOUBLE_EQ(CCurves::Spline(10, line, 2, k2.data()), 21);

    const double para[] = {0, 0, 255, 255, 510, 0};
    const std::vector<double> k3 = CCurves::CalcSplineCoeffs(para, 3);
    ASSERT_EQ(k3.size(), 3u);
    EXPECT_NEAR(k3[0], -0.00392156862745098, 1e-15);
    EXPECT_NEAR(k3[1], 2, 1e-12);
    EXPECT_NEAR(k3[2], 0, 1e-9);

    // A natural spline through points of a straight line is that line.
    const double straight[] = {0, 1, 1, 3, 3, 7, 4, 9, 6, 13};
    const std::vector<double> s = CCurves::CalcSplineCoeffs(straight, 5);
    ASSERT_EQ(s.size(), 25u);
    for (double x : {-1.0, 0.0, 0.5, 1.0, 2.5, 3.0, 5.9, 6.0, 8.0})
        EXPECT_NEAR(CCurves::Spline(x, straight, 5, s.data()), 2 * x + 1, 1e-12) << x;
    // Through its own points otherwise.
    const double bumpy[] = {0, 0, 1, 5, 2, -1, 4, 2};
    const std::vector<double> b = CCurves::CalcSplineCoeffs(bumpy, 4);
    ASSERT_EQ(b.size(), 20u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(CCurves::Spline(bumpy[2 * i], bumpy, 4, b.data()), bumpy[2 * i + 1], 1e-12);

    const double repeated[] = {0, 0, 1, 1, 1, 2, 3, 3};
    EXPECT_TRUE(CCurves::CalcSplineCoeffs(repeated, 4).empty()) << "equal x";
    EXPECT_TRUE(CCurves::CalcSplineCoeffs(repeated + 2, 2).empty()) << "vertical line";
    EXPECT_TRUE(CCurves::CalcSplineCoeffs(line, 1).empty());
    EXPECT_EQ(CCurves::Spline(1, line, 1, k2.data()), 0);
    EXPECT_EQ(CCurves::Spline(1, line, 2, nullptr), 0);
}

TEST(CurveToolkit, SwapExchangesPoints) {
    double p[] = {1, 2, 3, 4, 5, 6};
    CCurves::Swap(p, 0, 2);
    const double e[] = {5, 6, 3, 4, 1, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p[i], e[i]);
}

}  // namespace
}  // namespace mosaic
}  // namespace morvane
