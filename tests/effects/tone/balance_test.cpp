// Blance: quadratic curves per colour byte on one half of the frame or all of it.
#include <cmath>
#include <vector>

#include "effects/tone/Balance.h"
#include "tone_support.h"

namespace {

using namespace tone_test;

// Sample levels: row r of the test frame holds level kLevels[r] in bytes 0, 1 and 2.
const int kLevels[] = {0, 64, 128, 192, 238, 239, 255};
constexpr int kRows = 7;
// Curve entries at those levels for factors 1 (host 255), 0.5 (127.5) and 0 (0): the
// curve is (1 - v/4) x^2 + x/4, and 1 - x at v = 0.
const int kFactor1[kRows] = {0, 28, 80, 156, 226, 227, 255};
const int kFactorHalf[kRows] = {0, 30, 88, 174, 253, 255, 255};
const int kFactor0[kRows] = {255, 191, 127, 63, 16, 16, 0};

std::vector<unsigned char> levelFrame(int width) {
    std::vector<unsigned char> f(static_cast<std::size_t>(width) * kRows * 4);
    for (int r = 0; r < kRows; ++r) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &f[(static_cast<std::size_t>(r) * width + x) * 4];
            p[0] = p[1] = p[2] = static_cast<unsigned char>(kLevels[r]);
            p[3] = static_cast<unsigned char>(10 * r + x);
        }
    }
    return f;
}

TEST(Balance, CurvesAndHalves) {
    struct Case {
        double r, g, b, isLeft, isSplit;
        int width;
        int begin, end;    // processed columns
        const int* byte0;  // curve of "G"
        const int* byte1;  // curve of "R"
        const int* byte2;  // curve of "B"
    };
    const Case cases[] = {
        // The defaults: the left half (columns below width / 2) changes.
        {255, 255, 127.5, 0, 1, 6, 0, 3, kFactor1, kFactor1, kFactorHalf},
        {255, 255, 127.5, 0, 1, 5, 0, 2, kFactor1, kFactor1, kFactorHalf},
        // "IsLeft" 0 keeps to the left half whatever "IsSplit" says.
        {255, 255, 127.5, 0, 0, 5, 0, 2, kFactor1, kFactor1, kFactorHalf},
        // "IsLeft" non-zero: the right half when split, else the whole frame.
        {255, 255, 127.5, 1, 1, 5, 2, 5, kFactor1, kFactor1, kFactorHalf},
        {255, 255, 127.5, 1, 0, 5, 0, 5, kFactor1, kFactor1, kFactorHalf},
        {255, 255, 127.5, 0.5, 7, 1, 0, 1, kFactor1, kFactor1, kFactorHalf},
        // A width of 1: the left half is empty.
        {255, 255, 127.5, 0, 1, 1, 0, 0, kFactor1, kFactor1, kFactorHalf},
        // "R" drives byte 1, "G" byte 0, "B" byte 2; factor 0 inverts.
        {0, 255, 127.5, 1, 0, 3, 0, 3, kFactor1, kFactor0, kFactorHalf},
        {255, 127.5, 0, 1, 0, 3, 0, 3, kFactorHalf, kFactor1, kFactor0},
        // NaN counts as 0 for the factors; NaN for "IsLeft" is not 0, for "IsSplit" not 0.
        {NAN, 255, 255, NAN, NAN, 4, 2, 4, kFactor1, kFactor0, kFactor1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b << " " << c.isLeft << " "
                                        << c.isSplit << " width " << c.width);
        const std::vector<unsigned char> src = levelFrame(c.width);
        auto fx = make(55, c.width, kRows);
        ASSERT_TRUE(fx);
        _tagEffectParams p = block(55, {c.r, c.g, c.b, c.isLeft, c.isSplit});
        const std::vector<unsigned char> dst = run(*fx, src, &p);
        for (int r = 0; r < kRows; ++r) {
            for (int x = 0; x < c.width; ++x) {
                const std::size_t at = (static_cast<std::size_t>(r) * c.width + x) * 4;
                const bool processed = x >= c.begin && x < c.end;
                EXPECT_EQ(dst[at + 0], processed ? c.byte0[r] : src[at + 0])
                    << "row " << r << " col " << x;
                EXPECT_EQ(dst[at + 1], processed ? c.byte1[r] : src[at + 1])
                    << "row " << r << " col " << x;
                EXPECT_EQ(dst[at + 2], processed ? c.byte2[r] : src[at + 2])
                    << "row " << r << " col " << x;
                EXPECT_EQ(dst[at + 3], src[at + 3]) << "row " << r << " col " << x;
            }
        }
    }
}

TEST(Balance, NullFramesAndBlockWriteNothing) {
    const std::vector<unsigned char> src = levelFrame(2);
    auto fx = make(55, 2, kRows);
    std::vector<unsigned char> dst(src.size(), kCanary);
    unsigned char* s = const_cast<unsigned char*>(src.data());
    _tagEffectParams p = block(99, {255, 255, 255, 1, 0});  // the id is not checked
    fx->DoEffect(nullptr, dst.data(), &p);
    fx->DoEffect(s, nullptr, &p);
    fx->DoEffect(s, dst.data(), nullptr);
    EXPECT_EQ(dst, std::vector<unsigned char>(src.size(), kCanary));
    fx->DoEffect(s, dst.data(), &p);
    EXPECT_EQ(dst[8], kFactor1[1]);  // row 1, level 64, through the whole frame
}

TEST(Balance, SolverDividesByNoPivot) {
    struct Case {
        int n;
        std::vector<double> system;
        std::vector<double> solution;
    };
    const Case cases[] = {
        // The balance systems: (0,0 | 0), (0.5, 0.5 | 0.5 with x^2 = 0.25), (v, 1).
        {3, {0, 0, 1, 0, 0.25, 0.5, 1, 0.5, 1, 1, 1, 1}, {0.75, 0.25, 0}},
        {3, {0, 0, 1, 0, 0.25, 0.5, 1, 0.5, 0.25, 0.5, 1, 1}, {0.875, 0.25, 0}},
        // v = 0: the zero diagonal takes two swaps in column 0 and one in column 1.
        {3, {0, 0, 1, 0, 0.25, 0.5, 1, 0.5, 0, 0, 1, 1}, {0, -1, 1}},
        // A diagonal of 2 is not divided out.
        {1, {2, 6}, {6}},
        {2, {2, 1, 5, 4, 3, 6}, {5 - 1 * -14, -14}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> m = c.system;
        EXPECT_EQ(morvane::CBalance::GaussSLESolve(c.n, m.data()), c.solution) << "n " << c.n;
    }
    // Three points give the system of rows (x^2, x, 1 | y).
    const double points[] = {0, 0, 0.5, 0.5, 1, 1};
    EXPECT_EQ(morvane::CBalance::CalcParabolaCoeffs(points), (std::vector<double>{0.75, 0.25, 0}));
}

TEST(Balance, BuildsTheCurves) {
    int table[256];
    morvane::CBalance::buildCurve(1.0, table);
    EXPECT_EQ(table[64], 28);
    EXPECT_EQ(table[255], 255);
    morvane::CBalance::buildCurve(1e300, table);  // the curve dives below 0 at once
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], 0) << i;
}

}  // namespace
