#include "effects/mixing/Saturation.h"

#include <cstdint>

#include "primitives/frame_words.h"
#include "framework/clamp.h"
#include "framework/params.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane {
namespace {

// v >> 16 rounded toward minus infinity, written without shifting a negative value.
inline int32_t floorShift16(int32_t v) {
    return static_cast<int32_t>((static_cast<uint32_t>(v) + 0x80000000u) >> 16) - 32768;
}
inline int64_t floorShift16(int64_t v) { return v >= 0 ? v >> 16 : -((-v + 65535) >> 16); }

// Weights so small that a pixel's 32-bit weighted sum cannot overflow and every output
// before limiting stays far inside the int range.
constexpr double kFastLowK = -63.0;
constexpr double kFastHighK = 65.0;

// Values far outside the described range: the grey sum in 64 bits and saturating
// conversions, so no overflow whatever the factor.
void saturateWide(const unsigned char* src, unsigned char* dst, std::size_t count, double k,
                  SaturationWeights w) {
    mapWords(src, dst, count, [=](uint32_t v) {
        const int64_t b0 = byte0(v), b1 = byte1(v), b2 = byte2(v);
        const double grey = static_cast<double>(floorShift16(b2 * w.r + b1 * w.g + b0 * w.b));
        const int o0 = CLAMP0255(toInt(static_cast<double>(b0) * k + grey));
        const int o1 = CLAMP0255(toInt(static_cast<double>(b1) * k + grey));
        const int o2 = CLAMP0255(toInt(static_cast<double>(b2) * k + grey));
        return makeWord(static_cast<uint32_t>(o0), static_cast<uint32_t>(o1),
                        static_cast<uint32_t>(o2), alphaBits(v));
    });
}

}  // namespace

void saturatePixelsScalar(const unsigned char* src, unsigned char* dst, std::size_t count, double k,
                          SaturationWeights w) {
    if (!(k >= kFastLowK && k <= kFastHighK)) {
        saturateWide(src, dst, count, k, w);
        return;
    }
    mapWords(src, dst, count, [=](uint32_t v) {
        const int32_t b0 = static_cast<int32_t>(byte0(v));
        const int32_t b1 = static_cast<int32_t>(byte1(v));
        const int32_t b2 = static_cast<int32_t>(byte2(v));
        const double grey = floorShift16(b2 * w.r + b1 * w.g + b0 * w.b);
        const int o0 = CLAMP0255(static_cast<int>(b0 * k + grey));
        const int o1 = CLAMP0255(static_cast<int>(b1 * k + grey));
        const int o2 = CLAMP0255(static_cast<int>(b2 * k + grey));
        return makeWord(static_cast<uint32_t>(o0), static_cast<uint32_t>(o1),
                        static_cast<uint32_t>(o2), alphaBits(v));
    });
}

#if defined(__SSE2__)
namespace {

// Low 32 bits of each lane's product (the same for signed and unsigned lanes).
inline __m128i mulLow32(__m128i a, __m128i b) {
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// trunc(b * k + grey) for four lanes, in double as the scalar loop computes it; the grey
// comes as its low and high lane pairs in double.
inline __m128i scaleAndAdd(__m128i b, __m128d k, __m128d greyLo, __m128d greyHi) {
    const __m128i bHigh = _mm_shuffle_epi32(b, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128d lo = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(b), k), greyLo);
    const __m128d hi = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(bHigh), k), greyHi);
    return _mm_unpacklo_epi64(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi));
}

// Each lane limited to 0..255 through the saturating packs.
inline __m128i limitToByte(__m128i v) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(v, v), zero);
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(packed, zero), zero);
}

}  // namespace
#endif

void saturatePixels(const unsigned char* src, unsigned char* dst, std::size_t count, double k,
                    SaturationWeights w) {
    if (!(k >= kFastLowK && k <= kFastHighK)) {
        saturateWide(src, dst, count, k, w);
        return;
    }
    std::size_t done = 0;
#if defined(__SSE2__)
    // Four pixels at a time; the weighted sum fits 32 bits here and an arithmetic shift
    // floors it like the scalar loop.
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i wr = _mm_set1_epi32(w.r), wg = _mm_set1_epi32(w.g), wb = _mm_set1_epi32(w.b);
    const __m128d kk = _mm_set1_pd(k);
    for (; done + 4 <= count; done += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * done));
        const __m128i b0 = _mm_and_si128(v, low);
        const __m128i b1 = _mm_and_si128(_mm_srli_epi32(v, 8), low);
        const __m128i b2 = _mm_and_si128(_mm_srli_epi32(v, 16), low);
        const __m128i sum =
            _mm_add_epi32(_mm_add_epi32(mulLow32(b2, wr), mulLow32(b1, wg)), mulLow32(b0, wb));
        const __m128i grey = _mm_srai_epi32(sum, 16);
        const __m128d greyLo = _mm_cvtepi32_pd(grey);
        const __m128d greyHi = _mm_cvtepi32_pd(_mm_shuffle_epi32(grey, _MM_SHUFFLE(1, 0, 3, 2)));
        const __m128i o0 = limitToByte(scaleAndAdd(b0, kk, greyLo, greyHi));
        const __m128i o1 = limitToByte(scaleAndAdd(b1, kk, greyLo, greyHi));
        const __m128i o2 = limitToByte(scaleAndAdd(b2, kk, greyLo, greyHi));
        const __m128i out =
            _mm_or_si128(_mm_or_si128(o0, _mm_slli_epi32(o1, 8)),
                         _mm_or_si128(_mm_slli_epi32(o2, 16), _mm_and_si128(v, alpha)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * done), out);
    }
#endif
    saturatePixelsScalar(src + 4 * done, dst + 4 * done, count - done, k, w);
}

// The value of the last block is kept and reported back on 0..100.
const ParamTable<CSaturation>& CSaturation::parameters() {
    static const ParamTable<CSaturation> table = {
        {{L"Saturation", MORVANE_PARAM_INT, 0, 0, 100},
         [](CSaturation& c, double v) { c.m_dSaturation = toFinite(v) / 100.0; },
         [](const CSaturation& c) { return c.m_dSaturation * 100.0; }},
    };
    return table;
}

void CSaturation::render(const unsigned char* src, unsigned char* dst) {
    const double k = 8.0 * m_dSaturation;
    const SaturationWeights w = {toInt(19595.0 * (1.0 - k)), toInt(38470.0 * (1.0 - k)),
                                 toInt(7471.0 * (1.0 - k))};
    // Between 0 and 1 the outputs stay within 0..255 by themselves; the limit changes
    // nothing there, so one loop serves both cases.
    saturatePixels(src, dst, framePixels(m_nWidth, m_nHeight), k, w);
}

}  // namespace morvane
