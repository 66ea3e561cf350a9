// Integer vector operations over 16 bytes (SSE2, the baseline) and 32 bytes (AVX2), under one
// set of names, so a loop is written once and compiled for both widths.
//
// A loop written over a lane type V lives in a .inc file that is included twice: once with
// V = Sse2, and once between MORVANE_AVX2_BEGIN and MORVANE_AVX2_END with V = Avx2, so that
// the second copy is compiled for AVX2 (and only ever called where the processor has it,
// see vector_path.h).
//
// The AVX2 unpacks and packs work within each 16-byte half, as two SSE2 operations side by
// side: a loop that widens with unpacklo/unpackhi and narrows again with the packs gets
// its bytes back in order at either width.
//
// Planar channels: loadBgr16 reads the B, G and R bytes of kBgr16Pixels BGRA pixels into
// three vectors, one byte per 16-bit lane (the AVX2 form keeps the lanes in an order of its
// own, which its store undoes); storeBgr16 writes three vectors of 0..255 back over B, G and
// R and keeps each pixel's alpha. A per-pixel formula then runs on whole channels.
//
// F and D are the float and double vectors of the same width (the AVX2 D holds four
// doubles, half of the 32-bit lanes of an I); their operations carry _f32 and _f64.
#ifndef MORVANE_PRIMITIVES_SIMD_LANES_H
#define MORVANE_PRIMITIVES_SIMD_LANES_H

#include "framework/vector_path.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(MORVANE_AVX2_PATH)
#include <immintrin.h>
#if defined(__clang__)
#define MORVANE_AVX2_BEGIN \
    _Pragma("clang attribute push (__attribute__((target(\"avx2\"))), apply_to = function)")
#define MORVANE_AVX2_END _Pragma("clang attribute pop")
#else
#define MORVANE_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define MORVANE_AVX2_END _Pragma("GCC pop_options")
#endif
#endif

#include <cstdint>

namespace morvane {
namespace simd {

#if defined(__SSE2__)
struct Sse2 {
    using I = __m128i;
    using F = __m128;
    using D = __m128d;
    static constexpr int kBytes = 16;
    static constexpr int kLanes = 4;  // 32-bit lanes

    static I load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void store(void* p, I v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    static I zero() { return _mm_setzero_si128(); }
    static I set1_8(int v) { return _mm_set1_epi8(static_cast<char>(v)); }
    static I set1_16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static I set1_32(int v) { return _mm_set1_epi32(v); }
    static __m128i count(int n) { return _mm_cvtsi32_si128(n); }

    static I add16(I a, I b) { return _mm_add_epi16(a, b); }
    static I sub16(I a, I b) { return _mm_sub_epi16(a, b); }
    static I add32(I a, I b) { return _mm_add_epi32(a, b); }
    static I sub32(I a, I b) { return _mm_sub_epi32(a, b); }
    static I or_(I a, I b) { return _mm_or_si128(a, b); }
    static I and_(I a, I b) { return _mm_and_si128(a, b); }
    static I min_u8(I a, I b) { return _mm_min_epu8(a, b); }
    static I max16(I a, I b) { return _mm_max_epi16(a, b); }
    static I min16(I a, I b) { return _mm_min_epi16(a, b); }
    static I eq16(I a, I b) { return _mm_cmpeq_epi16(a, b); }
    static I gt16(I a, I b) { return _mm_cmpgt_epi16(a, b); }     // signed
    static I adds16(I a, I b) { return _mm_adds_epi16(a, b); }    // signed, saturating
    static I andnot(I a, I b) { return _mm_andnot_si128(a, b); }  // ~a & b
    static I sra32(I a, __m128i n) { return _mm_sra_epi32(a, n); }
    static I subs_u8(I a, I b) { return _mm_subs_epu8(a, b); }
    static I max_u8(I a, I b) { return _mm_max_epu8(a, b); }
    static I gt32(I a, I b) { return _mm_cmpgt_epi32(a, b); }
    static int movemask8(I a) { return _mm_movemask_epi8(a); }
    template <int N>
    static I srli64(I a) {
        return _mm_srli_epi64(a, N);
    }
    // The even 32-bit lanes of a, then those of b (within each 16-byte half for Avx2).
    static I evens32(I a, I b) {
        return _mm_castps_si128(
            _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
    }
    static I mullo16(I a, I b) { return _mm_mullo_epi16(a, b); }
    static I mulhi_u16(I a, I b) { return _mm_mulhi_epu16(a, b); }
    static I madd16(I a, I b) { return _mm_madd_epi16(a, b); }
    static I srl16(I a, __m128i n) { return _mm_srl_epi16(a, n); }
    static I srl32(I a, __m128i n) { return _mm_srl_epi32(a, n); }
    template <int N>
    static I srli32(I a) {
        return _mm_srli_epi32(a, N);
    }
    template <int N>
    static I srli16(I a) {
        return _mm_srli_epi16(a, N);
    }
    // a where the mask m is set, else b (m's lanes all set or all clear).
    static I select(I m, I a, I b) {
        return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
    }

    static I xor_(I a, I b) { return _mm_xor_si128(a, b); }
    static I eq32(I a, I b) { return _mm_cmpeq_epi32(a, b); }
    template <int N>
    static I slli32(I a) {
        return _mm_slli_epi32(a, N);
    }
    template <int N>
    static I srai32(I a) {
        return _mm_srai_epi32(a, N);
    }
    template <int N>
    static I srai16(I a) {
        return _mm_srai_epi16(a, N);
    }
    // 32-bit lanes within 0..32767: their upper 16 bits are zero, so the 16-bit maximum and
    // minimum are those of the lanes.
    static I maxSmall32(I a, I b) { return _mm_max_epi16(a, b); }
    static I minSmall32(I a, I b) { return _mm_min_epi16(a, b); }
    // The low 32 bits of a * b (two 32 x 32 -> 64-bit products per pair of lanes).
    static I mullo32(I a, I b) {
        const I even = _mm_mul_epu32(a, b);
        const I odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    }
    // select for masks whose 32-bit lanes are all set or all clear.
    static I select32(I m, I a, I b) { return select(m, a, b); }
    // Whether every byte of m is set; whether any is.
    static bool allSet(I m) { return _mm_movemask_epi8(m) == 0xFFFF; }
    static bool anySet(I m) { return _mm_movemask_epi8(m) != 0; }

    // toF32: 32-bit integer lanes as floats; truncI32: floats truncated to 32-bit integers;
    // bitsOf: the bits of the floats as integer lanes (a float comparison as a mask).
    static F set1_f32(float v) { return _mm_set1_ps(v); }
    static F toF32(I a) { return _mm_cvtepi32_ps(a); }
    static I truncI32(F a) { return _mm_cvttps_epi32(a); }
    static I bitsOf(F a) { return _mm_castps_si128(a); }
    static F sub_f32(F a, F b) { return _mm_sub_ps(a, b); }
    static F mul_f32(F a, F b) { return _mm_mul_ps(a, b); }
    static F div_f32(F a, F b) { return _mm_div_ps(a, b); }
    static F sqrt_f32(F a) { return _mm_sqrt_ps(a); }
    static F gt_f32(F a, F b) { return _mm_cmpgt_ps(a, b); }
    static F ge_f32(F a, F b) { return _mm_cmpge_ps(a, b); }

    static D set1_f64(double v) { return _mm_set1_pd(v); }
    static D add_f64(D a, D b) { return _mm_add_pd(a, b); }
    static D sub_f64(D a, D b) { return _mm_sub_pd(a, b); }
    static D mul_f64(D a, D b) { return _mm_mul_pd(a, b); }
    static D div_f64(D a, D b) { return _mm_div_pd(a, b); }
    static D min_f64(D a, D b) { return _mm_min_pd(a, b); }
    static D max_f64(D a, D b) { return _mm_max_pd(a, b); }
    static D gt_f64(D a, D b) { return _mm_cmpgt_pd(a, b); }
    static D ge_f64(D a, D b) { return _mm_cmpge_pd(a, b); }
    static D select_f64(D m, D a, D b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }

    static I unpacklo8(I a, I b) { return _mm_unpacklo_epi8(a, b); }
    static I unpackhi8(I a, I b) { return _mm_unpackhi_epi8(a, b); }
    static I unpacklo16(I a, I b) { return _mm_unpacklo_epi16(a, b); }
    static I unpackhi16(I a, I b) { return _mm_unpackhi_epi16(a, b); }
    static I packs32(I a, I b) { return _mm_packs_epi32(a, b); }
    static I packus16(I a, I b) { return _mm_packus_epi16(a, b); }
    // packus16 of two vectors whose 16-bit values are in memory order: bytes in that order.
    static I packus16Natural(I a, I b) { return _mm_packus_epi16(a, b); }

    // Byte 3 of every 4-byte pixel copied into its bytes 0 .. 3.
    static I spreadAlpha(I px) {
        I a = _mm_srli_epi32(px, 24);
        a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
        return _mm_or_si128(a, _mm_slli_epi32(a, 16));
    }

    // (sum * mul) >> shift in 32-bit lanes, for sum < 2^24, 0 < mul <= 512 and shift >= 9,
    // where the product may pass 32 bits: sum is split at bit 9, so neither partial
    // product overflows (hi * mul < 2^24, lo * mul < 2^18), and
    // (hi * mul + ((lo * mul) >> 9)) >> (shift - 9) is the 64-bit product shifted.
    // madd with (mul, 0) multiplies the non-negative 16-bit halves exactly.
    static I mulShift32(I sum, I mul, int shift) {
        const I hi = _mm_madd_epi16(_mm_srli_epi32(sum, 9), mul);
        const I lo = _mm_madd_epi16(_mm_and_si128(sum, _mm_set1_epi32(511)), mul);
        return _mm_srl_epi32(_mm_add_epi32(hi, _mm_srli_epi32(lo, 9)), count(shift - 9));
    }

    static constexpr int kBgr16Pixels = 8;
    static void loadBgr16(const uint8_t* p, I& b, I& g, I& r) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const __m128i byte = _mm_set1_epi32(0xFF);
        b = _mm_packs_epi32(_mm_and_si128(lo, byte), _mm_and_si128(hi, byte));
        g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 8), byte),
                            _mm_and_si128(_mm_srli_epi32(hi, 8), byte));
        r = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 16), byte),
                            _mm_and_si128(_mm_srli_epi32(hi, 16), byte));
    }
    static void storeBgr16(uint8_t* p, I b, I g, I r) {
        __m128i* q = reinterpret_cast<__m128i*>(p);
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        const __m128i bg = _mm_or_si128(b, _mm_slli_epi16(g, 8));
        const __m128i lo = _mm_and_si128(_mm_loadu_si128(q), alpha);
        const __m128i hi = _mm_and_si128(_mm_loadu_si128(q + 1), alpha);
        _mm_storeu_si128(q, _mm_or_si128(lo, _mm_unpacklo_epi16(bg, r)));
        _mm_storeu_si128(q + 1, _mm_or_si128(hi, _mm_unpackhi_epi16(bg, r)));
    }

    // Four rows of four 4-byte pixels turned into four columns (its own inverse).
    static void transpose(I* v) {
        const I t0 = _mm_unpacklo_epi32(v[0], v[1]), t1 = _mm_unpacklo_epi32(v[2], v[3]);
        const I t2 = _mm_unpackhi_epi32(v[0], v[1]), t3 = _mm_unpackhi_epi32(v[2], v[3]);
        v[0] = _mm_unpacklo_epi64(t0, t1);
        v[1] = _mm_unpackhi_epi64(t0, t1);
        v[2] = _mm_unpacklo_epi64(t2, t3);
        v[3] = _mm_unpackhi_epi64(t2, t3);
    }
};
#endif

#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
struct Avx2 {
    using I = __m256i;
    using F = __m256;
    using D = __m256d;
    static constexpr int kBytes = 32;
    static constexpr int kLanes = 8;  // 32-bit lanes

    static I load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void store(void* p, I v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    static I zero() { return _mm256_setzero_si256(); }
    static I set1_8(int v) { return _mm256_set1_epi8(static_cast<char>(v)); }
    static I set1_16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static I set1_32(int v) { return _mm256_set1_epi32(v); }
    static __m128i count(int n) { return _mm_cvtsi32_si128(n); }

    static I add16(I a, I b) { return _mm256_add_epi16(a, b); }
    static I sub16(I a, I b) { return _mm256_sub_epi16(a, b); }
    static I add32(I a, I b) { return _mm256_add_epi32(a, b); }
    static I sub32(I a, I b) { return _mm256_sub_epi32(a, b); }
    static I or_(I a, I b) { return _mm256_or_si256(a, b); }
    static I and_(I a, I b) { return _mm256_and_si256(a, b); }
    static I min_u8(I a, I b) { return _mm256_min_epu8(a, b); }
    static I max16(I a, I b) { return _mm256_max_epi16(a, b); }
    static I min16(I a, I b) { return _mm256_min_epi16(a, b); }
    static I eq16(I a, I b) { return _mm256_cmpeq_epi16(a, b); }
    static I gt16(I a, I b) { return _mm256_cmpgt_epi16(a, b); }
    static I adds16(I a, I b) { return _mm256_adds_epi16(a, b); }
    static I andnot(I a, I b) { return _mm256_andnot_si256(a, b); }
    static I sra32(I a, __m128i n) { return _mm256_sra_epi32(a, n); }
    static I subs_u8(I a, I b) { return _mm256_subs_epu8(a, b); }
    static I max_u8(I a, I b) { return _mm256_max_epu8(a, b); }
    static I gt32(I a, I b) { return _mm256_cmpgt_epi32(a, b); }
    static int movemask8(I a) { return _mm256_movemask_epi8(a); }
    template <int N>
    static I srli64(I a) {
        return _mm256_srli_epi64(a, N);
    }
    static I evens32(I a, I b) {
        return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b),
                                                     _MM_SHUFFLE(2, 0, 2, 0)));
    }
    static I mullo16(I a, I b) { return _mm256_mullo_epi16(a, b); }
    static I mulhi_u16(I a, I b) { return _mm256_mulhi_epu16(a, b); }
    static I madd16(I a, I b) { return _mm256_madd_epi16(a, b); }
    static I srl16(I a, __m128i n) { return _mm256_srl_epi16(a, n); }
    static I srl32(I a, __m128i n) { return _mm256_srl_epi32(a, n); }
    template <int N>
    static I srli32(I a) {
        return _mm256_srli_epi32(a, N);
    }
    template <int N>
    static I srli16(I a) {
        return _mm256_srli_epi16(a, N);
    }
    static I select(I m, I a, I b) { return _mm256_blendv_epi8(b, a, m); }

    static I xor_(I a, I b) { return _mm256_xor_si256(a, b); }
    static I eq32(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
    template <int N>
    static I slli32(I a) {
        return _mm256_slli_epi32(a, N);
    }
    template <int N>
    static I srai32(I a) {
        return _mm256_srai_epi32(a, N);
    }
    template <int N>
    static I srai16(I a) {
        return _mm256_srai_epi16(a, N);
    }
    // maxSmall32 and minSmall32 as the Sse2 forms (here the 32-bit ones); select32 with the
    // float blend, which reads only the top bit of each 32-bit lane.
    static I maxSmall32(I a, I b) { return _mm256_max_epi32(a, b); }
    static I minSmall32(I a, I b) { return _mm256_min_epi32(a, b); }
    static I mullo32(I a, I b) { return _mm256_mullo_epi32(a, b); }
    static I select32(I m, I a, I b) {
        return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(b), _mm256_castsi256_ps(a),
                                                    _mm256_castsi256_ps(m)));
    }
    static bool allSet(I m) { return _mm256_movemask_epi8(m) == -1; }
    static bool anySet(I m) { return _mm256_movemask_epi8(m) != 0; }

    static F set1_f32(float v) { return _mm256_set1_ps(v); }
    static F toF32(I a) { return _mm256_cvtepi32_ps(a); }
    static I truncI32(F a) { return _mm256_cvttps_epi32(a); }
    static I bitsOf(F a) { return _mm256_castps_si256(a); }
    static F sub_f32(F a, F b) { return _mm256_sub_ps(a, b); }
    static F mul_f32(F a, F b) { return _mm256_mul_ps(a, b); }
    static F div_f32(F a, F b) { return _mm256_div_ps(a, b); }
    static F sqrt_f32(F a) { return _mm256_sqrt_ps(a); }
    static F gt_f32(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
    static F ge_f32(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }

    static D set1_f64(double v) { return _mm256_set1_pd(v); }
    static D add_f64(D a, D b) { return _mm256_add_pd(a, b); }
    static D sub_f64(D a, D b) { return _mm256_sub_pd(a, b); }
    static D mul_f64(D a, D b) { return _mm256_mul_pd(a, b); }
    static D div_f64(D a, D b) { return _mm256_div_pd(a, b); }
    static D min_f64(D a, D b) { return _mm256_min_pd(a, b); }
    static D max_f64(D a, D b) { return _mm256_max_pd(a, b); }
    static D gt_f64(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static D ge_f64(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    static D select_f64(D m, D a, D b) { return _mm256_blendv_pd(b, a, m); }

    static I unpacklo8(I a, I b) { return _mm256_unpacklo_epi8(a, b); }
    static I unpackhi8(I a, I b) { return _mm256_unpackhi_epi8(a, b); }
    static I unpacklo16(I a, I b) { return _mm256_unpacklo_epi16(a, b); }
    static I unpackhi16(I a, I b) { return _mm256_unpackhi_epi16(a, b); }
    static I packs32(I a, I b) { return _mm256_packs_epi32(a, b); }
    static I packus16(I a, I b) { return _mm256_packus_epi16(a, b); }
    static I packus16Natural(I a, I b) {
        return _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
    }

    static I spreadAlpha(I px) {
        const I pick = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3,
                                        3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
        return _mm256_shuffle_epi8(px, pick);
    }

    // (sum * mul) >> shift in 32-bit lanes where the product itself stays below 2^32 (the
    // caller proves it): one multiply.
    static I mulShift32(I sum, I mul, int shift) {
        return _mm256_srl_epi32(_mm256_mullo_epi32(sum, mul), count(shift));
    }

    // The packs work within each 128-bit half: lanes 0-3 hold pixels 0-3, lanes 4-7 pixels
    // 8-11, lanes 8-11 pixels 4-7 and lanes 12-15 pixels 12-15. The unpacks of storeBgr16
    // also work per half and put every pixel back where it came from.
    static constexpr int kBgr16Pixels = 16;
    static void loadBgr16(const uint8_t* p, I& b, I& g, I& r) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const __m256i byte = _mm256_set1_epi32(0xFF);
        b = _mm256_packs_epi32(_mm256_and_si256(lo, byte), _mm256_and_si256(hi, byte));
        g = _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(lo, 8), byte),
                               _mm256_and_si256(_mm256_srli_epi32(hi, 8), byte));
        r = _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(lo, 16), byte),
                               _mm256_and_si256(_mm256_srli_epi32(hi, 16), byte));
    }
    static void storeBgr16(uint8_t* p, I b, I g, I r) {
        __m256i* q = reinterpret_cast<__m256i*>(p);
        const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        const __m256i bg = _mm256_or_si256(b, _mm256_slli_epi16(g, 8));
        const __m256i lo = _mm256_and_si256(_mm256_loadu_si256(q), alpha);
        const __m256i hi = _mm256_and_si256(_mm256_loadu_si256(q + 1), alpha);
        _mm256_storeu_si256(q, _mm256_or_si256(lo, _mm256_unpacklo_epi16(bg, r)));
        _mm256_storeu_si256(q + 1, _mm256_or_si256(hi, _mm256_unpackhi_epi16(bg, r)));
    }

    // Eight rows of eight 4-byte pixels turned into eight columns (its own inverse).
    static void transpose(I* v) {
        const I t0 = _mm256_unpacklo_epi32(v[0], v[1]), t1 = _mm256_unpackhi_epi32(v[0], v[1]);
        const I t2 = _mm256_unpacklo_epi32(v[2], v[3]), t3 = _mm256_unpackhi_epi32(v[2], v[3]);
        const I t4 = _mm256_unpacklo_epi32(v[4], v[5]), t5 = _mm256_unpackhi_epi32(v[4], v[5]);
        const I t6 = _mm256_unpacklo_epi32(v[6], v[7]), t7 = _mm256_unpackhi_epi32(v[6], v[7]);
        const I u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
        const I u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
        const I u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
        const I u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
        v[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
        v[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
        v[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
        v[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
        v[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
        v[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
        v[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
        v[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
    }
};
MORVANE_AVX2_END
#endif

}  // namespace simd
}  // namespace morvane

#endif
