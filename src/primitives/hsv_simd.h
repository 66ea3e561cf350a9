// The fixed-point hue and HSV conversions of hsv_inline.h, several pixels at a time, written
// once against a small set of lane operations (Sse2: 128-bit, Avx2: 256-bit vectors; one
// pixel per 32-bit lane, or two vectors' pixels in 16-bit lanes). Every step is integer
// arithmetic or a float operation whose result is an exact integer, so both widths give the
// bytes of the scalar functions.
//
// Use: a loop template over V, called from a function marked __attribute__((flatten)) (and
// target("avx2") for Avx2), so that every helper below is inlined into code built for that
// instruction set.
#ifndef MORVANE_PRIMITIVES_HSV_SIMD_H
#define MORVANE_PRIMITIVES_HSV_SIMD_H

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MORVANE_HSV_SIMD 1

#include <immintrin.h>

#include <cstdint>

#include "morvane/primitives.h"
#include "morvane/tonetables.h"

// The helpers below return 256-bit vectors for Avx2 without being built for AVX themselves
// (they take them by reference); they are only ever inlined into the AVX2 loops (flatten),
// so no call with the other ABI is made and the warning about it does not apply.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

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
    static I srl(I a) { return _mm_srli_epi32(a, N); }
    template <int N>
    static I sll(I a) { return _mm_slli_epi32(a, N); }
    template <int N>
    static I sra(I a) { return _mm_srai_epi32(a, N); }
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
    static I sra16(I a) { return _mm_srai_epi16(a, N); }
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
    MORVANE_AVX2 static I srl(I a) { return _mm256_srli_epi32(a, N); }
    template <int N>
    MORVANE_AVX2 static I sll(I a) { return _mm256_slli_epi32(a, N); }
    template <int N>
    MORVANE_AVX2 static I sra(I a) { return _mm256_srai_epi32(a, N); }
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
    MORVANE_AVX2 static I sra16(I a) { return _mm256_srai_epi16(a, N); }
    // Within each 128-bit half, as the Sse2 forms.
    MORVANE_AVX2 static I pack32(I a, I b) { return _mm256_packs_epi32(a, b); }
    MORVANE_AVX2 static I unpackLo16(I a, I hi) { return _mm256_unpacklo_epi16(a, hi); }
    MORVANE_AVX2 static I unpackHi16(I a, I hi) { return _mm256_unpackhi_epi16(a, hi); }
};
#undef MORVANE_AVX2

// B, G, R of packed pixels (B in bits 0..7), each in its own lanes.
template <class V>
struct Rgb {
    typename V::I r, g, b;
};

template <class V>
inline Rgb<V> channelsOf(const typename V::I& px) {
    const auto ff = V::set1(255);
    return {V::bitAnd(V::template srl<16>(px), ff), V::bitAnd(V::template srl<8>(px), ff),
            V::bitAnd(px, ff)};
}

template <class V>
inline typename V::I maxOf(const Rgb<V>& c) {
    return V::maxSmall(V::maxSmall(c.r, c.g), c.b);
}

template <class V>
inline typename V::I minOf(const Rgb<V>& c) {
    return V::minSmall(V::minSmall(c.r, c.g), c.b);
}

// g_recip_60_power2_16[d] = trunc(60 * 2^16 / d) for d in 1..255, as trunc of the
// single-precision quotient: the true quotient q = 3932160 / d is either an integer (then
// exact in float) or at least 1/d below the next one, while q < 2^22 puts the float
// rounding error under q 2^-23 <= 0.47 / d in any rounding mode, so the truncation never
// crosses an integer. Lanes with d = 0 get the step of d = 1: every caller multiplies it
// by a difference that is 0 for them. (The tests check every d.)
template <class V>
inline typename V::I stepOf(const typename V::I& d) {
    return V::quotient(3932160.0f, V::maxSmall(d, V::set1(1)));
}

// g_recip_power2_20[m] = trunc(2^20 / m) for m in 1..255 in the same way (q < 2^21, error
// under q 2^-23 <= 0.125 / m); lanes with m = 0 get 2^20, only ever multiplied by d = 0.
template <class V>
inline typename V::I recip20Of(const typename V::I& m) {
    return V::quotient(1048576.0f, V::maxSmall(m, V::set1(1)));
}

// HueFromRGB (hueFromBytes, 0..360) of two vectors of pixels. If r is the largest (tested
// first): 360 - ((step (b - g)) >> 16) when g < b, else (step (g - b)) >> 16; if g is:
// 120 + ((step (b - r)) >> 16); else 240 + ((step (r - g)) >> 16). The comparisons and
// selects run on 16-bit lanes (pack32 puts the pixels of both vectors side by side,
// unpackLo16 / unpackHi16 take them apart again in the same order), the quotient and the
// product on 32-bit lanes: |step diff| <= 60 2^16, and its flooring shift is sixtyShift's.
template <class V>
inline void hueDegrees2(const typename V::I& px0, const typename V::I& px1,
                        typename V::I& hue0, typename V::I& hue1) {
    const Rgb<V> c0 = channelsOf<V>(px0), c1 = channelsOf<V>(px1);
    const auto r = V::pack32(c0.r, c1.r), g = V::pack32(c0.g, c1.g), b = V::pack32(c0.b, c1.b);
    const auto mx = V::max16(V::max16(r, g), b);
    const auto d = V::max16(V::sub16(mx, V::min16(V::min16(r, g), b)), V::set16(1));
    const auto isR = V::eq16(r, mx);
    const auto isG = V::andNot(isR, V::eq16(g, mx));
    const auto down = V::bitAnd(isR, V::gt16(b, g));
    const auto absGb = V::sub16(V::bitXor(V::sub16(g, b), down), down);
    const auto diff = V::select16(isR, absGb, V::select16(isG, V::sub16(b, r), V::sub16(r, g)));
    const auto base = V::select16(isR, V::bitAnd(down, V::set16(360)),
                                  V::select16(isG, V::set16(120), V::set16(240)));
    // d = 0 was raised to 1 above: its lanes have diff 0 (as in stepOf).
    const auto zero = V::zero();
    const auto sign = V::template sra16<15>(diff);
    const auto t0 = V::template sra<16>(
        V::mul32(V::quotient(3932160.0f, V::unpackLo16(d, zero)), V::unpackLo16(diff, sign)));
    const auto t1 = V::template sra<16>(
        V::mul32(V::quotient(3932160.0f, V::unpackHi16(d, zero)), V::unpackHi16(diff, sign)));
    const auto t = V::pack32(t0, t1);  // |t| <= 60
    const auto hue = V::add16(base, V::sub16(V::bitXor(t, down), down));
    hue0 = V::unpackLo16(hue, zero);
    hue1 = V::unpackHi16(hue, zero);
}

// Rgb2Hsv360 of bytes (rgbToHsv360) without the alpha: hue 0..359, saturation, value.
template <class V>
struct Hsv {
    typename V::I hue, sat, value;
};

template <class V>
inline Hsv<V> hsv360(const Rgb<V>& c) {
    const auto mx = maxOf(c);
    const auto d = V::sub(mx, minOf(c));
    const auto step = stepOf<V>(d);
    const auto isR = V::eq(c.r, mx);
    const auto isG = V::andNot(isR, V::eq(c.g, mx));
    const auto diff = V::select(isR, V::sub(c.g, c.b),
                                V::select(isG, V::sub(c.b, c.r), V::sub(c.r, c.g)));
    const auto base = V::select(isR, V::bitAnd(V::gt(c.b, c.g), V::set1(360)),
                                V::select(isG, V::set1(120), V::set1(240)));
    const auto hue = V::add(base, V::template sra<16>(V::mul32(step, diff)));
    // d <= mx keeps d trunc(2^20 / mx) within 0..2^20.
    return {hue, V::mul32(d, recip20Of<V>(mx)), mx};
}

// Hsv2Rgb360's colour (hsvToRgb360) for hue 0..359, saturation 0..2^20 and value 0..255:
// B | G << 8 | R << 16, alpha byte 0.
template <class V>
inline typename V::I rgbOfHsv(const typename V::I& hue, const typename V::I& s,
                              const typename V::I& v) {
    // hue / 60 = (1093 hue) >> 16 and ((hue mod 60) 1024) / 60 = (17477 (256 rem)) >> 18
    // for every hue 0..359 (checked at compile time in hsv_rows.cpp).
    const auto sector = V::template srl<16>(V::mul16(hue, V::set1(1093)));
    const auto rem = V::sub(hue, V::mul16(sector, V::set1(60)));
    const auto f = V::template srl<18>(V::mul16(V::template sll<8>(rem), V::set1(17477)));
    // pqt: f s and (1024 - f) s stay below 2^30; the products with v below 2^28.
    const auto p = V::template srl<20>(V::mul32(V::sub(V::set1(1 << 20), s), v));
    const auto fs = V::template srl<14>(V::mul32(f, s));
    const auto gs = V::template srl<14>(V::mul32(V::sub(V::set1(1024), f), s));
    const auto q = V::template srl<16>(V::mul32(V::sub(V::set1(65536), fs), v));
    const auto t = V::template srl<16>(V::mul32(V::sub(V::set1(65536), gs), v));
    // Sectors 0 (v, t, p), 1 (q, v, p), 2 (p, v, t), 3 (p, q, v), 4 (t, p, v), 5 (v, p, q).
    const auto s1 = V::eq(sector, V::set1(1)), s2 = V::eq(sector, V::set1(2));
    const auto s3 = V::eq(sector, V::set1(3)), s4 = V::eq(sector, V::set1(4));
    const auto s5 = V::eq(sector, V::set1(5));
    const auto s0 = V::eq(sector, V::set1(0));
    const auto r = V::select(s1, q, V::select(s4, t, V::select(V::bitOr(s2, s3), p, v)));
    const auto g = V::select(s3, q, V::select(s0, t, V::select(V::bitOr(s4, s5), p, v)));
    const auto b = V::select(s5, q, V::select(s2, t, V::select(V::bitOr(s0, s1), p, v)));
    return V::bitOr(V::bitOr(b, V::template sll<8>(g)), V::template sll<16>(r));
}

// luma10: (306 r + 601 g + 117 b + 512) >> 10 of pixels px with channels c; B and R of
// each pixel are the two 16-bit halves of px & 0x00FF00FF, weighed in one step.
template <class V>
inline typename V::I luma(const typename V::I& px, const Rgb<V>& c) {
    const auto br = V::mul16(V::bitAnd(px, V::set1(0x00FF00FF)), V::set1(117 | 306 << 16));
    const auto g = V::mul16(c.g, V::set1(601));
    return V::template srl<10>(V::add(V::add(br, g), V::set1(512)));
}

// (k w + y (65536 - w)) >> 16 per channel for colour weights w in 0..65536, written as
// y + (((k - y) w) >> 16): the two sums are equal, and the flooring shift of 65536 y + x is
// y plus that of x. |k - y| <= 255 keeps (k - y) w within 2^24. B | G << 8 | R << 16.
template <class V>
inline typename V::I mixWithGrey(const Rgb<V>& k, const typename V::I& y, const typename V::I& w) {
    const auto b = V::add(y, V::template sra<16>(V::mul32(V::sub(k.b, y), w)));
    const auto g = V::add(y, V::template sra<16>(V::mul32(V::sub(k.g, y), w)));
    const auto r = V::add(y, V::template sra<16>(V::mul32(V::sub(k.r, y), w)));
    return V::bitOr(V::bitOr(b, V::template sll<8>(g)), V::template sll<16>(r));
}

}  // namespace simd
}  // namespace hsv
}  // namespace morvane

#endif
#endif
