// Unsigned 16-bit lanes for per-pixel loops that are written once and built twice: with
// Sse2Lanes (8 pixels a step, the baseline) and with Avx2Lanes (16 pixels a step, chosen at
// run time through framework/vector_path.h). A function that works on Avx2Lanes values must
// itself be built for AVX2, so such a loop is written in a file of its own that is included
// once per lane type, with the lane type and the target attribute of its functions given as
// macros (see looks/skin_lanes.inc).
//
// Planar channels: load reads the B, G and R bytes of kPixels BGRA pixels into three
// registers, one byte per 16-bit lane (the AVX2 form keeps the lanes in an order of its
// own, which its store undoes); store writes three registers of 0..255 back over B, G and R
// and keeps each pixel's alpha.
#ifndef MORVANE_FRAMEWORK_LANES16_H
#define MORVANE_FRAMEWORK_LANES16_H

#include <cstdint>

#include "framework/vector_path.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(MORVANE_AVX2_PATH)
#include <immintrin.h>
#endif

namespace morvane {

#if defined(__SSE2__)
struct Sse2Lanes {
    using V = __m128i;
    static constexpr int kPixels = 8;

    static V set1(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static V zero() { return _mm_setzero_si128(); }
    static V add(V a, V b) { return _mm_add_epi16(a, b); }
    static V sub(V a, V b) { return _mm_sub_epi16(a, b); }
    // Low 16 bits of the product: the product itself where it stays below 2^16.
    static V mullo(V a, V b) { return _mm_mullo_epi16(a, b); }
    // floor(a b / 2^16) of unsigned lanes.
    static V mulhi(V a, V b) { return _mm_mulhi_epu16(a, b); }
    template <int N>
    static V shr(V a) { return _mm_srli_epi16(a, N); }
    template <int N>
    static V shl(V a) { return _mm_slli_epi16(a, N); }
    // Minimum, maximum and comparisons of signed lanes (every value here is below 2^15
    // unless a comment says otherwise).
    static V min(V a, V b) { return _mm_min_epi16(a, b); }
    static V max(V a, V b) { return _mm_max_epi16(a, b); }
    static V eq(V a, V b) { return _mm_cmpeq_epi16(a, b); }
    static V gt(V a, V b) { return _mm_cmpgt_epi16(a, b); }
    static V andv(V a, V b) { return _mm_and_si128(a, b); }
    static V andnot(V m, V a) { return _mm_andnot_si128(m, a); }  // a where m is clear
    static V orv(V a, V b) { return _mm_or_si128(a, b); }
    // a where the mask m is set, else b.
    static V select(V m, V a, V b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }

    static void load(const uint8_t* p, V& b, V& g, V& r) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const __m128i byte = _mm_set1_epi32(0xFF);
        b = _mm_packs_epi32(_mm_and_si128(lo, byte), _mm_and_si128(hi, byte));
        g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 8), byte),
                            _mm_and_si128(_mm_srli_epi32(hi, 8), byte));
        r = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 16), byte),
                            _mm_and_si128(_mm_srli_epi32(hi, 16), byte));
    }
    static void store(uint8_t* p, V b, V g, V r) {
        __m128i* q = reinterpret_cast<__m128i*>(p);
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        const __m128i bg = _mm_or_si128(b, _mm_slli_epi16(g, 8));
        const __m128i lo = _mm_and_si128(_mm_loadu_si128(q), alpha);
        const __m128i hi = _mm_and_si128(_mm_loadu_si128(q + 1), alpha);
        _mm_storeu_si128(q, _mm_or_si128(lo, _mm_unpacklo_epi16(bg, r)));
        _mm_storeu_si128(q + 1, _mm_or_si128(hi, _mm_unpackhi_epi16(bg, r)));
    }
};
#endif

#if defined(MORVANE_AVX2_PATH)
#define MORVANE_LANES_AVX2 __attribute__((target("avx2")))

struct Avx2Lanes {
    using V = __m256i;
    static constexpr int kPixels = 16;

    MORVANE_LANES_AVX2 static V set1(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    MORVANE_LANES_AVX2 static V zero() { return _mm256_setzero_si256(); }
    MORVANE_LANES_AVX2 static V add(V a, V b) { return _mm256_add_epi16(a, b); }
    MORVANE_LANES_AVX2 static V sub(V a, V b) { return _mm256_sub_epi16(a, b); }
    MORVANE_LANES_AVX2 static V mullo(V a, V b) { return _mm256_mullo_epi16(a, b); }
    MORVANE_LANES_AVX2 static V mulhi(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    template <int N>
    MORVANE_LANES_AVX2 static V shr(V a) { return _mm256_srli_epi16(a, N); }
    template <int N>
    MORVANE_LANES_AVX2 static V shl(V a) { return _mm256_slli_epi16(a, N); }
    MORVANE_LANES_AVX2 static V min(V a, V b) { return _mm256_min_epi16(a, b); }
    MORVANE_LANES_AVX2 static V max(V a, V b) { return _mm256_max_epi16(a, b); }
    MORVANE_LANES_AVX2 static V eq(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
    MORVANE_LANES_AVX2 static V gt(V a, V b) { return _mm256_cmpgt_epi16(a, b); }
    MORVANE_LANES_AVX2 static V andv(V a, V b) { return _mm256_and_si256(a, b); }
    MORVANE_LANES_AVX2 static V andnot(V m, V a) { return _mm256_andnot_si256(m, a); }
    MORVANE_LANES_AVX2 static V orv(V a, V b) { return _mm256_or_si256(a, b); }
    MORVANE_LANES_AVX2 static V select(V m, V a, V b) { return _mm256_blendv_epi8(b, a, m); }

    // The packs work within each 128-bit half: lanes 0-3 hold pixels 0-3, lanes 4-7 pixels
    // 8-11, lanes 8-11 pixels 4-7 and lanes 12-15 pixels 12-15. The unpacks of store also
    // work per half and put every pixel back where it came from.
    MORVANE_LANES_AVX2 static void load(const uint8_t* p, V& b, V& g, V& r) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const __m256i byte = _mm256_set1_epi32(0xFF);
        b = _mm256_packs_epi32(_mm256_and_si256(lo, byte), _mm256_and_si256(hi, byte));
        g = _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(lo, 8), byte),
                               _mm256_and_si256(_mm256_srli_epi32(hi, 8), byte));
        r = _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(lo, 16), byte),
                               _mm256_and_si256(_mm256_srli_epi32(hi, 16), byte));
    }
    MORVANE_LANES_AVX2 static void store(uint8_t* p, V b, V g, V r) {
        __m256i* q = reinterpret_cast<__m256i*>(p);
        const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        const __m256i bg = _mm256_or_si256(b, _mm256_slli_epi16(g, 8));
        const __m256i lo = _mm256_and_si256(_mm256_loadu_si256(q), alpha);
        const __m256i hi = _mm256_and_si256(_mm256_loadu_si256(q + 1), alpha);
        _mm256_storeu_si256(q, _mm256_or_si256(lo, _mm256_unpacklo_epi16(bg, r)));
        _mm256_storeu_si256(q + 1, _mm256_or_si256(hi, _mm256_unpackhi_epi16(bg, r)));
    }
};
#endif

}  // namespace morvane

#endif
