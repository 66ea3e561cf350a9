// Exact division of 32-bit lanes by one divisor fixed for many numerators: the reciprocal
// of framework/exact_divider.h, (n * m) >> s, taken with 32 x 32 -> 64-bit multiplies of
// the even and the odd lanes. Exact for every n < 2^31 (m < 2^32, s >= 31).
//
// For 16-bit lanes whose numerators stay below a known bound, a 16-bit reciprocal:
// ((n + a) * m) >> (16 + s) with m < 2^16 and a of 0 or 1, one high-half multiply. It is
// found, and checked against every numerator up to the bound, once per divisor.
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

// q = ((n + add) * mul) >> (16 + shift) equals n / d for every n <= bound.
struct LaneDivider16 {
    uint16_t mul = 0, add = 0;
    int shift = 0;
    // False when no such reciprocal exists (or d is 0); *out is then left as it was.
    static bool find(uint32_t d, uint32_t bound, LaneDivider16* out) {
        if (d == 0 || bound > 65535) return false;
        for (int s = 0; s < 16; ++s)
            for (uint32_t a = 0; a <= (bound < 65535 ? 1u : 0u); ++a) {
                const uint64_t p = uint64_t{1} << (16 + s);
                const uint64_t m = a != 0 ? p / d : (p + d - 1) / d;
                if (m == 0 || m > 65535) continue;
                bool exact = true;
                // From the top down: a reciprocal too coarse fails first at large n.
                for (uint32_t n = bound + 1; n-- > 0 && exact;)
                    exact = (((n + a) * m) >> (16 + s)) == n / d;
                if (exact) {
                    *out = {static_cast<uint16_t>(m), static_cast<uint16_t>(a), s};
                    return true;
                }
            }
        return false;
    }
};

#if defined(__SSE2__)
inline __m128i divideLanes16(__m128i n, const LaneDivider16& d) {
    const __m128i q = _mm_mulhi_epu16(_mm_add_epi16(n, _mm_set1_epi16(static_cast<short>(d.add))),
                                      _mm_set1_epi16(static_cast<short>(d.mul)));
    return _mm_srl_epi16(q, _mm_cvtsi32_si128(d.shift));
}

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
inline __m256i divideLanes16(__m256i n, const LaneDivider16& d) {
    const __m256i q =
        _mm256_mulhi_epu16(_mm256_add_epi16(n, _mm256_set1_epi16(static_cast<short>(d.add))),
                           _mm256_set1_epi16(static_cast<short>(d.mul)));
    return _mm256_srl_epi16(q, _mm_cvtsi32_si128(d.shift));
}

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
