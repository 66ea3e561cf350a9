// The fixed-point hue and HSV conversions of hsv_inline.h, several pixels at a time, written
// once against a small set of lane operations (Sse2: 128-bit, Avx2: 256-bit vectors; one
// pixel per 32-bit lane, or two vectors' pixels in 16-bit lanes). Every step is integer
// arithmetic or a float operation whose result is an exact integer, so both widths give the
// bytes of the scalar functions.
//
// Use: the conversions are in simd::sse2 and simd::avx2 (the second built for AVX2, see
// simd_lanes.h). A loop over them is written once in a .inc file too, included once in a
// namespace that uses simd::sse2 and once, between MORVANE_AVX2_BEGIN and MORVANE_AVX2_END,
// in one that uses simd::avx2, and called from a function marked __attribute__((flatten))
// (and target("avx2") for the AVX2 copy), so that every helper is inlined into it.
#ifndef MORVANE_PRIMITIVES_HSV_SIMD_H
#define MORVANE_PRIMITIVES_HSV_SIMD_H

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MORVANE_HSV_SIMD 1

#include <immintrin.h>

#include <cstdint>

#include "morvane/primitives.h"
#include "morvane/tonetables.h"
#include "primitives/simd_lanes.h"

namespace morvane {
namespace hsv {
namespace simd {

struct Sse2 {
    using I = __m128i;
    static constexpr int kLanes = 4;
    static I load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(uint8_t* p, I v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static I set1(int v) { return _mm_set1_epi32(v); }
    static I add(I a, I b) { return _mm_add_epi32(a, b); }
    static I sub(I a, I b) { return _mm_sub_epi32(a, b); }
    static I bitAnd(I a, I b) { return _mm_and_si128(a, b); }
    static I bitOr(I a, I b) { return _mm_or_si128(a, b); }
    static I bitXor(I a, I b) { return _mm_xor_si128(a, b); }
    static I andNot(I a, I b) { return _mm_andnot_si128(a, b); }  // ~a & b
    template <int N>
    static I srl(I a) {
        return _mm_srli_epi32(a, N);
    }
    template <int N>
    static I sll(I a) {
        return _mm_slli_epi32(a, N);
    }
    template <int N>
    static I sra(I a) {
        return _mm_srai_epi32(a, N);
    }
    static I eq(I a, I b) { return _mm_cmpeq_epi32(a, b); }
    static I gt(I a, I b) { return _mm_cmpgt_epi32(a, b); }
    // Lanes within 0..32767: their upper 16 bits are zero, so the 16-bit maximum and
    // minimum are those of the lanes.
    static I maxSmall(I a, I b) { return _mm_max_epi16(a, b); }
    static I minSmall(I a, I b) { return _mm_min_epi16(a, b); }
    // m ? a : b for all-ones or all-zero 32-bit lanes m; select16 for 16-bit lanes.
    static I select(I m, I a, I b) {
        return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
    }
    static I select16(I m, I a, I b) { return select(m, a, b); }
    // a * b for lanes within 0..32767 (one 16 x 16-bit product per lane, up to 2^30).
    static I mul16(I a, I b) { return _mm_madd_epi16(a, b); }
    // The low 32 bits of a * b (two 32 x 32 -> 64-bit products per pair of lanes).
    static I mul32(I a, I b) {
        const I even = _mm_mul_epu32(a, b);
        const I odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    }
    // trunc(n / d) in single precision for lanes d >= 1.
    static I quotient(float n, I d) {
        return _mm_cvttps_epi32(_mm_div_ps(_mm_set1_ps(n), _mm_cvtepi32_ps(d)));
    }
    // 16-bit lanes.
    static I zero() { return _mm_setzero_si128(); }
    static I add16(I a, I b) { return _mm_add_epi16(a, b); }
    static I sub16(I a, I b) { return _mm_sub_epi16(a, b); }
    static I max16(I a, I b) { return _mm_max_epi16(a, b); }
    static I min16(I a, I b) { return _mm_min_epi16(a, b); }
    static I eq16(I a, I b) { return _mm_cmpeq_epi16(a, b); }
    static I gt16(I a, I b) { return _mm_cmpgt_epi16(a, b); }
    static I set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    template <int N>
    static I sra16(I a) {
        return _mm_srai_epi16(a, N);
    }
    // Two vectors of 32-bit lanes within -32768..32767 as one of 16-bit lanes; unpackLo16
    // and unpackHi16 with the lanes' sign (or zero) undo it.
    static I pack32(I a, I b) { return _mm_packs_epi32(a, b); }
    static I unpackLo16(I a, I hi) { return _mm_unpacklo_epi16(a, hi); }
    static I unpackHi16(I a, I hi) { return _mm_unpackhi_epi16(a, hi); }
};

#define MORVANE_AVX2 __attribute__((target("avx2")))
struct Avx2 {
    using I = __m256i;
    static constexpr int kLanes = 8;
    MORVANE_AVX2 static I load(const uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    MORVANE_AVX2 static void store(uint8_t* p, I v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
    MORVANE_AVX2 static I set1(int v) { return _mm256_set1_epi32(v); }
    MORVANE_AVX2 static I add(I a, I b) { return _mm256_add_epi32(a, b); }
    MORVANE_AVX2 static I sub(I a, I b) { return _mm256_sub_epi32(a, b); }
    MORVANE_AVX2 static I bitAnd(I a, I b) { return _mm256_and_si256(a, b); }
    MORVANE_AVX2 static I bitOr(I a, I b) { return _mm256_or_si256(a, b); }
    MORVANE_AVX2 static I bitXor(I a, I b) { return _mm256_xor_si256(a, b); }
    MORVANE_AVX2 static I andNot(I a, I b) { return _mm256_andnot_si256(a, b); }
    template <int N>
    MORVANE_AVX2 static I srl(I a) {
        return _mm256_srli_epi32(a, N);
    }
    template <int N>
    MORVANE_AVX2 static I sll(I a) {
        return _mm256_slli_epi32(a, N);
    }
    template <int N>
    MORVANE_AVX2 static I sra(I a) {
        return _mm256_srai_epi32(a, N);
    }
    MORVANE_AVX2 static I eq(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
    MORVANE_AVX2 static I gt(I a, I b) { return _mm256_cmpgt_epi32(a, b); }
    MORVANE_AVX2 static I maxSmall(I a, I b) { return _mm256_max_epi32(a, b); }
    MORVANE_AVX2 static I minSmall(I a, I b) { return _mm256_min_epi32(a, b); }
    MORVANE_AVX2 static I select(I m, I a, I b) {
        return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(b), _mm256_castsi256_ps(a),
                                                    _mm256_castsi256_ps(m)));
    }
    MORVANE_AVX2 static I select16(I m, I a, I b) { return _mm256_blendv_epi8(b, a, m); }
    MORVANE_AVX2 static I mul16(I a, I b) { return _mm256_madd_epi16(a, b); }
    MORVANE_AVX2 static I mul32(I a, I b) { return _mm256_mullo_epi32(a, b); }
    MORVANE_AVX2 static I quotient(float n, I d) {
        return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_set1_ps(n), _mm256_cvtepi32_ps(d)));
    }
    MORVANE_AVX2 static I zero() { return _mm256_setzero_si256(); }
    MORVANE_AVX2 static I add16(I a, I b) { return _mm256_add_epi16(a, b); }
    MORVANE_AVX2 static I sub16(I a, I b) { return _mm256_sub_epi16(a, b); }
    MORVANE_AVX2 static I max16(I a, I b) { return _mm256_max_epi16(a, b); }
    MORVANE_AVX2 static I min16(I a, I b) { return _mm256_min_epi16(a, b); }
    MORVANE_AVX2 static I eq16(I a, I b) { return _mm256_cmpeq_epi16(a, b); }
    MORVANE_AVX2 static I gt16(I a, I b) { return _mm256_cmpgt_epi16(a, b); }
    MORVANE_AVX2 static I set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    template <int N>
    MORVANE_AVX2 static I sra16(I a) {
        return _mm256_srai_epi16(a, N);
    }
    // Within each 128-bit half, as the Sse2 forms.
    MORVANE_AVX2 static I pack32(I a, I b) { return _mm256_packs_epi32(a, b); }
    MORVANE_AVX2 static I unpackLo16(I a, I hi) { return _mm256_unpacklo_epi16(a, hi); }
    MORVANE_AVX2 static I unpackHi16(I a, I hi) { return _mm256_unpackhi_epi16(a, hi); }
};
#undef MORVANE_AVX2

// The conversions themselves (hsv_lanes.inc), once per width: simd::sse2 over Sse2, and
// simd::avx2 over Avx2, built for AVX2 as a whole.
namespace sse2 {
using V = Sse2;
#include "primitives/hsv_lanes.inc"
}  // namespace sse2

MORVANE_AVX2_BEGIN
namespace avx2 {
using V = Avx2;
#include "primitives/hsv_lanes.inc"
}  // namespace avx2
MORVANE_AVX2_END

}  // namespace simd
}  // namespace hsv
}  // namespace morvane

#endif
#endif
