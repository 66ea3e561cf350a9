// Resize_BI_1I: fixed-point bilinear resize of an integer plane, its one-axis tails, and
// bounds over many size pairs (exact-size buffers, so the sanitizer build sees overruns).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "morvane/primitives.h"

namespace {

TEST(ResizeBI1I, RampUpscaleWithTails) {
    // 4x4 -> 8x8 of v = 100 r + 10 c: bilinear is exact on a ramp; the last two columns
    // (xTail = 2) interpolate only vertically, the last two rows only horizontally.
    std::vector<int> src(16), dst(64, -1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) src[r * 4 + c] = 100 * r + 10 * c;
    Resize_BI_1I(src.data(), 4, 4, 4, dst.data(), 8, 8, 8);
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            const int want = (j < 6 ? 50 * j : 300) + (i < 6 ? 5 * i : 30);
            EXPECT_EQ(dst[j * 8 + i], want) << j << ", " << i;
        }
    }
}

TEST(ResizeBI1I, RowsAndColumnsAtTheirOwnStrides) {
    struct Case {
        std::vector<int> src;
        int dstW;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // 4 -> 8: columns 6 and 7 copy the last source element in a tail row.
        {{0, 1000, 2000, 3000}, 8, {0, 500, 1000, 1500, 2000, 2500, 3000, 3000}},
        // 8 -> 4: one tail column.
        {{0, 10, 20, 30, 40, 50, 60, 70}, 4, {0, 20, 40, 60}},
        // Negative sums round toward minus infinity: (-1 + 0) / 2 gives -1.
        {{-1, 0}, 4, {-1, -1, 0, 0}},
        // Values beyond the 32-bit weighted-sum range.
        {{2000000000, -2000000000}, 4, {2000000000, 0, -2000000000, -2000000000}},
    };
    for (const Case& c : cases) {
        const int srcW = static_cast<int>(c.src.size());
        // Source and destination rows padded to a stride of width + 3.
        std::vector<int> src(srcW + 3, 777), dst(c.dstW + 3, -5);
        std::copy(c.src.begin(), c.src.end(), src.begin());
        Resize_BI_1I(src.data(), srcW, 1, srcW + 3, dst.data(), c.dstW, 1, c.dstW + 3);
        for (int i = 0; i < c.dstW; ++i) EXPECT_EQ(dst[i], c.expected[i]) << srcW << " " << i;
        for (int i = c.dstW; i < c.dstW + 3; ++i) EXPECT_EQ(dst[i], -5);
    }
}

TEST(ResizeBI1I, EverySizePairStaysInBoundsAndInRange) {
    const int sizes[] = {1, 2, 3, 4, 5, 7, 8, 100};
    std::mt19937 rng(1);
    for (int sw : sizes) {
        for (int sh : sizes) {
            std::vector<int> src(sw * sh);
            for (int& v : src) v = static_cast<int>(rng() % 262143) - 131071;
            const int lo = *std::min_element(src.begin(), src.end());
            const int hi = *std::max_element(src.begin(), src.end());
            for (int dw : sizes) {
                for (int dh : sizes) {
                    std::vector<int> dst(dw * dh, 0x7EADBEEF);
                    Resize_BI_1I(src.data(), sw, sh, sw, dst.data(), dw, dh, dw);
                    for (int v : dst) {
                        ASSERT_TRUE(v >= lo && v <= hi)
                            << sw << "x" << sh << " -> " << dw << "x" << dh << ": " << v;
                    }
                    if (dw == sw && dh == sh) {
                        ASSERT_EQ(dst, src) << sw << "x" << sh;
                    }
                }
            }
        }
    }
}

TEST(ResizeBI1I, ConstantPlanesStayConstant) {
    for (int value : {-131071, -7, 0, 5, 131071}) {
        std::vector<int> src(7 * 5, value), dst(100 * 3, 1);
        Resize_BI_1I(src.data(), 7, 5, 7, dst.data(), 100, 3, 100);
        for (int v : dst) EXPECT_EQ(v, value);
    }
}

TEST(ResizeBI1I, ZeroOrNegativeSizesWriteNothing) {
    std::vector<int> src(16, 3), dst(16, -9);
    const int sizes[][4] = {{0, 4, 4, 4}, {4, 0, 4, 4}, {4, 4, 0, 4}, {4, 4, 4, 0}, {-2, 4, 4, 4}};
    for (const auto& s : sizes) Resize_BI_1I(src.data(), s[0], s[1], 4, dst.data(), s[2], s[3], 4);
    Resize_BI_1I(nullptr, 4, 4, 4, dst.data(), 4, 4, 4);
    Resize_BI_1I(src.data(), 4, 4, 4, nullptr, 4, 4, 4);
    for (int v : dst) EXPECT_EQ(v, -9);
}

}  // namespace
