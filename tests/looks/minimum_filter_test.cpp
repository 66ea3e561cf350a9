// The dark channel's 11 x 11 minimum against the square window it stands for, with both
// vector loops, on planes round the filter's blocks of 11 rows and its edge columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "looks/restore.h"
#include "framework/vector_path.h"

namespace {

using morvane::VectorPath;

std::vector<uint8_t> squareMinimum(const std::vector<uint8_t>& in, int w, int h) {
    std::vector<uint8_t> out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t m = 255;
            for (int yy = std::max(y - 5, 0); yy <= std::min(y + 5, h - 1); ++yy)
                for (int xx = std::max(x - 5, 0); xx <= std::min(x + 5, w - 1); ++xx)
                    m = std::min(m, in[size_t(yy) * w + xx]);
            out[size_t(y) * w + x] = m;
        }
    return out;
}

TEST(MinimumFilter11, MatchesTheClampedSquareWithBothLoops) {
    constexpr uint8_t kCanary = 0x5A;
    constexpr size_t kTail = 64;
    const int sizes[][2] = {{1, 1},   {3, 1},   {1, 3},   {7, 5},   {11, 11}, {12, 6},
                            {10, 22}, {37, 29}, {70, 33}, {67, 45}, {130, 17}};
    for (VectorPath loop : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!morvane::vectorPathAvailable(loop)) continue;
        morvane::pinVectorPathForTests(loop);
        for (const auto& s : sizes) {
            const int w = s[0], h = s[1];
            const size_t n = size_t(w) * h;
            // Sparse dark spots on bright noise, so every window has a minimum of its own.
            std::vector<uint8_t> plane(n + kTail, kCanary), tmp(n + kTail, kCanary);
            uint32_t x = uint32_t(w * 131 + h);
            for (size_t i = 0; i < n; ++i) {
                x = x * 1664525u + 1013904223u;
                plane[i] = uint8_t((x >> 24) % 7 == 0 ? (x >> 8) & 0xFF : 160 + ((x >> 16) % 96));
            }
            const std::vector<uint8_t> want =
                squareMinimum(std::vector<uint8_t>(plane.begin(), plane.begin() + n), w, h);
            morvane::looks::minimumFilter11(plane.data(), tmp.data(), w, h);
            SCOPED_TRACE(testing::Message() << "loop " << int(loop) << " " << w << "x" << h);
            EXPECT_EQ(std::vector<uint8_t>(plane.begin(), plane.begin() + n), want);
            for (size_t i = n; i < n + kTail; ++i) {
                ASSERT_EQ(plane[i], kCanary) << i;
                ASSERT_EQ(tmp[i], kCanary) << i;
            }
        }
    }
    morvane::unpinVectorPathForTests();
}

}  // namespace
