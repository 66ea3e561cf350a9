// The HSV frame loops (plain, SSE2, AVX2): every colour against the formulas written out
// plainly, row ends that stay inside the row, and the float quotients behind the lane forms
// for every divisor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hsv_reference.h"
#include "morvane/tonetables.h"
#include "framework/vector_path.h"
#include "primitives/hsv_rows.h"
#include "primitives/hsv_simd.h"
#include "support/vector_paths.h"

namespace {

using morvane::VectorPath;

class HsvRows : public testsupport::PinnedPathTest {};

uint32_t rotated(uint32_t px, int shift) {
    tag_HSV360 c = hsvref::rgbToHsv(px);
    c.hue = (c.hue + shift) % 360;
    return hsvref::hsvToRgb(c);
}

TEST_P(HsvRows, EveryColourFollowsTheFormulas) {
    // Rows of 1021 pixels (no multiple of 4 or 8), alpha varying, the hue kept and turned.
    constexpr int kRow = 1021;
    std::vector<uint32_t> in(kRow), out(kRow);
    for (int shift : {0, 1, 359, 200}) {
        // Shifts other than 0 and 359 on every 7th row.
        const uint32_t step = (shift == 0 || shift == 359) ? 1 : 7;
        for (uint32_t first = 0; first < (1u << 24); first += step * kRow) {
            for (int i = 0; i < kRow; ++i) {
                const uint32_t c = (first + i) & 0xFFFFFFu;
                in[i] = c | ((c * 37u + (c >> 11)) & 255u) << 24;
            }
            morvane::hsv::rotateHues(reinterpret_cast<const uint8_t*>(in.data()),
                                     reinterpret_cast<uint8_t*>(out.data()), kRow, shift);
            for (int i = 0; i < kRow; ++i)
                ASSERT_EQ(out[i], rotated(in[i], shift))
                    << std::hex << in[i] << std::dec << " shift " << shift;
        }
    }
}

TEST_P(HsvRows, RowsOfEveryLengthStayInside) {
    constexpr uint8_t kCanary = 0xA5;
    for (int n = 0; n <= 40; ++n) {
        std::vector<uint32_t> in(n);
        for (int i = 0; i < n; ++i) in[i] = 0x9E3779B9u * static_cast<uint32_t>(i + 7 * n + 1);
        // Out of place, with canary bytes after the row.
        std::vector<uint8_t> out(4 * n + 64, kCanary);
        morvane::hsv::rotateHues(reinterpret_cast<const uint8_t*>(in.data()), out.data(), n, 123);
        for (int i = 0; i < n; ++i) {
            uint32_t v;
            std::memcpy(&v, out.data() + 4 * i, 4);
            ASSERT_EQ(v, rotated(in[i], 123)) << n << " " << i;
        }
        for (size_t i = 4 * n; i < out.size(); ++i) ASSERT_EQ(out[i], kCanary) << n;
        // In place.
        std::vector<uint8_t> same(4 * n + 64, kCanary);
        if (n > 0) std::memcpy(same.data(), in.data(), 4 * n);
        morvane::hsv::rotateHues(same.data(), same.data(), n, 123);
        ASSERT_TRUE(std::equal(same.begin(), same.end(), out.begin())) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(FrameLoops, HsvRows,
                         ::testing::Values(VectorPath::Plain, VectorPath::Sse2, VectorPath::Avx2),
                         [](const ::testing::TestParamInfo<VectorPath>& i) {
                             return i.param == VectorPath::Plain  ? "Plain"
                                    : i.param == VectorPath::Sse2 ? "Sse2"
                                                                  : "Avx2";
                         });

#if defined(MORVANE_HSV_SIMD)
// The lane forms' quotients for every divisor 0..255, four or eight at a time: written once,
// in one namespace per width, the AVX2 one built for AVX2 as a whole.
#define MORVANE_QUOTIENTS(width)                                                         \
    namespace width {                                                                    \
    namespace lanes = morvane::hsv::simd::width;                                         \
    using lanes::V;                                                                      \
    inline void quotients(int32_t* step, int32_t* recip) {                               \
        alignas(32) int32_t d[256];                                                      \
        for (int i = 0; i < 256; ++i) d[i] = i;                                          \
        for (int i = 0; i < 256; i += V::kLanes) {                                       \
            const auto divisors = V::load(reinterpret_cast<const uint8_t*>(d + i));      \
            V::store(reinterpret_cast<uint8_t*>(step + i), lanes::stepOf(divisors));     \
            V::store(reinterpret_cast<uint8_t*>(recip + i), lanes::recip20Of(divisors)); \
        }                                                                                \
    }                                                                                    \
    }
MORVANE_QUOTIENTS(sse2)
MORVANE_AVX2_BEGIN
MORVANE_QUOTIENTS(avx2)
MORVANE_AVX2_END
#undef MORVANE_QUOTIENTS

__attribute__((flatten)) void quotientsSse2(int32_t* step, int32_t* recip) {
    sse2::quotients(step, recip);
}

__attribute__((target("avx2"), flatten)) void quotientsAvx2(int32_t* step, int32_t* recip) {
    avx2::quotients(step, recip);
}

TEST(HsvLanes, FloatQuotientsAreTheTablesForEveryDivisor) {
    for (VectorPath loop : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!morvane::vectorPathAvailable(loop)) continue;
        int32_t step[256], recip[256];
        (loop == VectorPath::Sse2 ? quotientsSse2 : quotientsAvx2)(step, recip);
        // Divisor 0 takes divisor 1's quotient (only ever multiplied by 0).
        EXPECT_EQ(step[0], g_recip_60_power2_16[1]);
        EXPECT_EQ(recip[0], 1 << 20);
        for (int d = 1; d < 256; ++d) {
            EXPECT_EQ(step[d], g_recip_60_power2_16[d]) << d;
            EXPECT_EQ(recip[d], g_recip_power2_20[d]) << d;
        }
    }
}
#endif

}  // namespace
