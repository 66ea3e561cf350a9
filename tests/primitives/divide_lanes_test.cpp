// Division of vector lanes by a fixed divisor (primitives/divide_lanes.h), in SSE2 and, where
// the processor has it, AVX2 lanes, against plain integer division: the 32-bit reciprocal
// at the numerators where a rounding error would show first, and the 16-bit one over every
// numerator up to its bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "primitives/divide_lanes.h"
#include "framework/vector_path.h"

namespace {

using morvane::LaneDivider;
using morvane::LaneDivider16;

// Quotients of n (a multiple of 8 long) through the lanes of each width.
std::vector<uint32_t> divide32Sse2(const std::vector<uint32_t>& n, const LaneDivider& d) {
    std::vector<uint32_t> q(n.size());
    for (size_t i = 0; i < n.size(); i += 4)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(&q[i]),
            morvane::divideLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&n[i])), d));
    return q;
}

std::vector<uint16_t> divide16Sse2(const std::vector<uint16_t>& n, const LaneDivider16& d) {
    std::vector<uint16_t> q(n.size());
    for (size_t i = 0; i < n.size(); i += 8)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(&q[i]),
            morvane::divideLanes16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&n[i])), d));
    return q;
}

#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
void divide32Avx2(const uint32_t* n, uint32_t* q, size_t count, const LaneDivider& d) {
    for (size_t i = 0; i < count; i += 8)
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(q + i),
            morvane::divideLanes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(n + i)), d));
}
void divide16Avx2(const uint16_t* n, uint16_t* q, size_t count, const LaneDivider16& d) {
    for (size_t i = 0; i < count; i += 16)
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(q + i),
            morvane::divideLanes16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(n + i)), d));
}
MORVANE_AVX2_END
#endif

bool haveAvx2() { return morvane::vectorPathAvailable(morvane::VectorPath::Avx2); }

TEST(DivideLanes, ThirtyTwoBitLanesAtTheEdgesOfEachStep) {
    for (int64_t d : {int64_t(1), int64_t(2), int64_t(3), int64_t(186), int64_t(4095),
                      int64_t(362709), int64_t(1) << 20, (int64_t(1) << 31) - 1}) {
        std::vector<uint32_t> n;
        const int64_t top = INT32_MAX;
        for (int64_t q : {int64_t(0), int64_t(1), int64_t(255), top / d - 1, top / d})
            for (int64_t v : {q * d - 1, q * d, q * d + 1, q * d + d - 1})
                if (v >= 0 && v <= top) n.push_back(static_cast<uint32_t>(v));
        while (n.size() % 8 != 0) n.push_back(static_cast<uint32_t>(top));
        const LaneDivider div = LaneDivider::of(d);
        std::vector<uint32_t> want(n.size());
        for (size_t i = 0; i < n.size(); ++i) want[i] = static_cast<uint32_t>(n[i] / d);
        EXPECT_EQ(divide32Sse2(n, div), want) << d;
#if defined(MORVANE_AVX2_PATH)
        if (haveAvx2()) {
            std::vector<uint32_t> q(n.size());
            divide32Avx2(n.data(), q.data(), n.size(), div);
            EXPECT_EQ(q, want) << d;
        }
#endif
    }
}

// Every divisor up to 600 with the bounds of sums of 255s; the radial blur's divisors 2 kk
// (kk 5 .. 128) with theirs, (2 kk - 1) * 255, must have one.
TEST(DivideLanes, SixteenBitLanesOverEveryNumeratorUpToTheBound) {
    struct Want {
        uint32_t d, bound;
        bool required;
    };
    std::vector<Want> cases;
    for (uint32_t d = 1; d <= 600; ++d)
        cases.push_back({d, std::min<uint32_t>(65535, 255 * d), false});
    for (uint32_t kk = 5; kk <= 128; ++kk) cases.push_back({2 * kk, (2 * kk - 1) * 255, true});
    cases.push_back({7, 65535, false});
    for (const Want& c : cases) {
        LaneDivider16 div;
        if (!LaneDivider16::find(c.d, c.bound, &div)) {
            EXPECT_FALSE(c.required) << c.d << " up to " << c.bound;
            continue;
        }
        std::vector<uint16_t> n, want;
        for (uint32_t v = 0; v <= c.bound; ++v) n.push_back(static_cast<uint16_t>(v));
        while (n.size() % 16 != 0) n.push_back(static_cast<uint16_t>(c.bound));
        for (uint16_t v : n) want.push_back(static_cast<uint16_t>(v / c.d));
        ASSERT_EQ(divide16Sse2(n, div), want) << c.d << " up to " << c.bound;
#if defined(MORVANE_AVX2_PATH)
        if (haveAvx2()) {
            std::vector<uint16_t> q(n.size());
            divide16Avx2(n.data(), q.data(), n.size(), div);
            ASSERT_EQ(q, want) << c.d << " up to " << c.bound;
        }
#endif
    }
    LaneDivider16 none;
    EXPECT_FALSE(LaneDivider16::find(0, 100, &none));
    EXPECT_FALSE(LaneDivider16::find(3, 70000, &none));
}

}  // namespace
