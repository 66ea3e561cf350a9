#include "effects/mixing/Tint.h"

#include <cstdint>

#include "primitives/frame_words.h"
#include "framework/params.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane {
namespace {

// An output fraction as a byte: negatives (and NaN) give 0, values above 1 give 255.
// Limiting the product gives the same byte as limiting the fraction to 1 first, since
// the product is monotone, and keeps the loop free of branches.
inline uint32_t fractionToByte(float o) {
    const float scaled = o * 255.0f;
    const float low = scaled > 0.0f ? scaled : 0.0f;
    const float limited = low < 255.0f ? low : 255.0f;
    return static_cast<uint32_t>(static_cast<int>(limited));
}

}  // namespace

void tintPixelsScalar(const unsigned char* src, unsigned char* dst, std::size_t count,
                      const TintColours& c) {
    mapWords(src, dst, count, [=](uint32_t v) {
        // b / 255 in float equals the double quotient rounded to float for every byte.
        const float x0 = static_cast<float>(static_cast<int>(byte0(v))) / 255.0f;
        const float x1 = static_cast<float>(static_cast<int>(byte1(v))) / 255.0f;
        const float x2 = static_cast<float>(static_cast<int>(byte2(v))) / 255.0f;
        const float lum =
            static_cast<float>(0.299 * static_cast<double>(x0) + 0.587 * static_cast<double>(x1) +
                               0.114 * static_cast<double>(x2));
        const float tR = c.spanR * lum + c.blackR;
        const float tG = c.spanG * lum + c.blackG;
        const float tB = c.spanB * lum + c.blackB;
        return makeWord(fractionToByte(tB * c.amount + x0 * c.keep),
                        fractionToByte(tG * c.amount + x1 * c.keep),
                        fractionToByte(tR * c.amount + x2 * c.keep), alphaBits(v));
    });
}

void tintPixels(const unsigned char* src, unsigned char* dst, std::size_t count,
                const TintColours& c) {
    std::size_t done = 0;
#if defined(__SSE2__)
    // Four pixels at a time with the scalar loop's operations in its order.
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f), div = _mm_set1_ps(255.0f);
    const __m128d wx = _mm_set1_pd(0.299), wy = _mm_set1_pd(0.587), wz = _mm_set1_pd(0.114);
    const __m128 spanR = _mm_set1_ps(c.spanR), spanG = _mm_set1_ps(c.spanG),
                 spanB = _mm_set1_ps(c.spanB);
    const __m128 blackR = _mm_set1_ps(c.blackR), blackG = _mm_set1_ps(c.blackG),
                 blackB = _mm_set1_ps(c.blackB);
    const __m128 amount = _mm_set1_ps(c.amount), keep = _mm_set1_ps(c.keep);
    auto toBytes = [&](__m128 o) {
        return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(o, top), zero), top));
    };
    auto lumHalf = [&](__m128 x0, __m128 x1, __m128 x2) {
        return _mm_cvtpd_ps(_mm_add_pd(
            _mm_add_pd(_mm_mul_pd(wx, _mm_cvtps_pd(x0)), _mm_mul_pd(wy, _mm_cvtps_pd(x1))),
            _mm_mul_pd(wz, _mm_cvtps_pd(x2))));
    };
    for (; done + 4 <= count; done += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * done));
        const __m128i b1 = _mm_and_si128(_mm_srli_epi32(v, 8), low);
        const __m128i b2 = _mm_and_si128(_mm_srli_epi32(v, 16), low);
        const __m128 x0 = _mm_div_ps(_mm_cvtepi32_ps(_mm_and_si128(v, low)), div);
        const __m128 x1 = _mm_div_ps(_mm_cvtepi32_ps(b1), div);
        const __m128 x2 = _mm_div_ps(_mm_cvtepi32_ps(b2), div);
        const __m128 lum = _mm_movelh_ps(
            lumHalf(x0, x1, x2),
            lumHalf(_mm_movehl_ps(x0, x0), _mm_movehl_ps(x1, x1), _mm_movehl_ps(x2, x2)));
        const __m128 tR = _mm_add_ps(_mm_mul_ps(spanR, lum), blackR);
        const __m128 tG = _mm_add_ps(_mm_mul_ps(spanG, lum), blackG);
        const __m128 tB = _mm_add_ps(_mm_mul_ps(spanB, lum), blackB);
        const __m128i o0 = toBytes(_mm_add_ps(_mm_mul_ps(tB, amount), _mm_mul_ps(x0, keep)));
        const __m128i o1 = toBytes(_mm_add_ps(_mm_mul_ps(tG, amount), _mm_mul_ps(x1, keep)));
        const __m128i o2 = toBytes(_mm_add_ps(_mm_mul_ps(tR, amount), _mm_mul_ps(x2, keep)));
        const __m128i out =
            _mm_or_si128(_mm_or_si128(o0, _mm_slli_epi32(o1, 8)),
                         _mm_or_si128(_mm_slli_epi32(o2, 16), _mm_and_si128(v, alpha)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * done), out);
    }
#endif
    tintPixelsScalar(src + 4 * done, dst + 4 * done, count - done, c);
}

namespace {

// A row whose host value on 0..Scale is kept in Member as a fraction and reported back.
template <double CTint::*Member, int Scale>
Param<CTint> fractionRow(const wchar_t* name) {
    return {{name, MORVANE_PARAM_INT, 0, 0, Scale},
            [](CTint& c, double v) { c.*Member = toFinite(v) / double(Scale); },
            [](const CTint& c) { return c.*Member * double(Scale); }};
}

}  // namespace

// The colours and the amount of the last block are kept and reported.
const ParamTable<CTint>& CTint::parameters() {
    static const ParamTable<CTint> table = {
        fractionRow<&CTint::m_dWhiteR, 255>(L"WhiteColorR"),
        fractionRow<&CTint::m_dWhiteG, 255>(L"WhiteColorG"),
        fractionRow<&CTint::m_dWhiteB, 255>(L"WhiteColorB"),
        fractionRow<&CTint::m_dBlackR, 255>(L"BlackColorR"),
        fractionRow<&CTint::m_dBlackG, 255>(L"BlackColorG"),
        fractionRow<&CTint::m_dBlackB, 255>(L"BlackColorB"),
        fractionRow<&CTint::m_dAmount, 100>(L"Amount"),
    };
    return table;
}

void CTint::render(const unsigned char* src, unsigned char* dst) {
    // The ramp and the mix run in single precision.
    TintColours c;
    c.blackR = toFloat(m_dBlackR);
    c.blackG = toFloat(m_dBlackG);
    c.blackB = toFloat(m_dBlackB);
    c.spanR = toFloat(m_dWhiteR) - c.blackR;
    c.spanG = toFloat(m_dWhiteG) - c.blackG;
    c.spanB = toFloat(m_dWhiteB) - c.blackB;
    c.amount = toFloat(m_dAmount);
    c.keep = 1.0f - c.amount;
    tintPixels(src, dst, framePixels(m_nWidth, m_nHeight), c);
}

}  // namespace morvane
