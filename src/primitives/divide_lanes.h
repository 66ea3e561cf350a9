// Exact division of 32-bit lanes by one divisor fixed for many numerators: the reciprocal
// of framework/exact_divider.h, (n * m) >> s, taken with 32 x 32 -> 64-bit multiplies of
// the even and the odd lanes. Exact for every n < 2^31 (m < 2^32, s >= 31).
#ifndef MORVANE_PRIMITIVES_DIVIDE_LANES_H
#define MORVANE_PRIMITIVES_DIVIDE_LANES_H

#include <cstdint>

#include "framework/exact_divider.h"
#include "primitives/simd_lanes.h"

namespace morvane {

// The divider as the lanes take it.
struct LaneDivider {
    uint64_t m;
    int64_t s;
    static LaneDivider of(int64_t d) {
        const ExactDivider e(d);
        return {e.m, e.s};
    }
};

#if defined(__SSE2__)
inline __m128i divideLanes(__m128i n, const LaneDivider& d) {
    const __m128i m = _mm_set1_epi64x(static_cast<int64_t>(d.m));
    const __m128i s = _mm_cvtsi32_si128(static_cast<int>(d.s));
    const __m128i even = _mm_srl_epi64(_mm_mul_epu32(n, m), s);
    const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(n, 32), m), s);
    return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
}
#endif

#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
inline __m256i divideLanes(__m256i n, const LaneDivider& d) {
    const __m256i m = _mm256_set1_epi64x(static_cast<int64_t>(d.m));
    const __m128i s = _mm_cvtsi32_si128(static_cast<int>(d.s));
    const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(n, m), s);
    const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(n, 32), m), s);
    return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}
MORVANE_AVX2_END
#endif

}  // namespace morvane

#endif
