// The looks' 10-bit luma, (306 R + 601 G + 117 B + 512) >> 10, of four pixels at a time in
// SSE2 lanes: the same integers as luma10 and the grey tables (all sums stay below 2^19).
#ifndef MORVANE_LOOKS_LUMA_LANES_H
#define MORVANE_LOOKS_LUMA_LANES_H

#if defined(__SSE2__)
#include <emmintrin.h>

namespace morvane {
namespace looks {

// Four B, G, R, A pixels in, their lumas out in 32-bit lanes.
inline __m128i luma10x4(__m128i px) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_setr_epi16(117, 601, 306, 0, 117, 601, 306, 0);
    // Per pixel two partial sums, 117 B + 601 G and 306 R, side by side.
    const __m128 lo = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi8(px, zero), weights));
    const __m128 hi = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpackhi_epi8(px, zero), weights));
    const __m128i bg = _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i r = _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
    return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(bg, r), _mm_set1_epi32(512)), 10);
}

}  // namespace looks
}  // namespace morvane

#endif
#endif
