#include "effects/lens/Flash.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/clamp.h"
#include "framework/params.h"
#include "framework/vector_path.h"
#include "framework/zeroed_buffer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(MORVANE_AVX2_PATH)
#include <immintrin.h>
#endif

namespace morvane {
namespace {

// An offset from the centre held to +-(2^31 - 1). The radius is an int, so an offset that
// large is outside the disc either way, and the sum of two held squares fits in 64 bits.
int64_t holdOffset(int64_t v) {
    const int64_t limit = INT32_MAX;
    return v < -limit ? -limit : (v > limit ? limit : v);
}

constexpr uint32_t kBlack = 0xFF000000u;

// The disc of one frame: centre, radius and its square.
struct Disc {
    int cx, cy;
    int64_t r2;
    float fr;
};

// One pixel in the plain form; the vector loops give these bytes.
inline void flashPixel(const unsigned char* in, unsigned char* out, int64_t d2, const Disc& c) {
    if (d2 >= c.r2) {
        std::memcpy(out, &kBlack, 4);
        return;
    }
    const float t = 1.0f - std::sqrt(static_cast<float>(d2)) / c.fr;
    // +255 at the centre, falling through 0 to -255 at the rim.
    const int a = static_cast<int>(t * 510.0f * t - 255.0f);
    out[0] = static_cast<unsigned char>(CLAMP0255(in[0] + a));
    out[1] = static_cast<unsigned char>(CLAMP0255(in[1] + a));
    out[2] = static_cast<unsigned char>(CLAMP0255(in[2] + a));
    out[3] = in[3];
}

void flashPixels(const unsigned char* in, unsigned char* out, int x0, int x1, int64_t dy,
                 const Disc& c) {
    for (int x = x0; x < x1; ++x) {
        const int64_t dx = holdOffset(static_cast<int64_t>(x) - c.cx);
        flashPixel(in + 4 * x, out + 4 * x, dx * dx + dy * dy, c);
    }
}

// The vector loops take rows whose squared distances all stay below 2^31 - 1: there the
// distance converts from 32 bits exactly as from 64 (both round the same integer to the
// nearest float), and d2 < r2 is d2 < min(r2, 2^31 - 1). Lane i holds pixel x + i: its d2
// steps by 2 L dx + L^2 from one group of L pixels to the next, in exact integers. The
// float steps are those of flashPixel, lane by lane; the shift a, held to +-255 (which
// leaves every clamped sum as it was), is added to B, G and R with unsigned saturation,
// its positive part first and its negative part then, so each byte is CLAMP0255(v + a).
#if defined(__SSE2__)
int flashRowSse2(const unsigned char* in, unsigned char* out, int w, int64_t dy, const Disc& c,
                 int32_t r2) {
    constexpr int L = 4;
    const int n = w / L * L;
    if (n == 0) return 0;
    int32_t first[L], step[L];
    for (int i = 0; i < L; ++i) {
        const int32_t dx = i - c.cx;
        first[i] = static_cast<int32_t>(static_cast<int64_t>(dx) * dx + dy * dy);
        step[i] = 2 * L * dx + L * L;
    }
    __m128i d2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
    __m128i inc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(step));
    const __m128i incStep = _mm_set1_epi32(2 * L * L);
    const __m128i limit = _mm_set1_epi32(r2);
    const __m128 one = _mm_set1_ps(1.0f), k510 = _mm_set1_ps(510.0f), k255 = _mm_set1_ps(255.0f);
    const __m128 fr = _mm_set1_ps(c.fr);
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi32(255);
    const __m128i black = _mm_set1_epi32(static_cast<int>(kBlack));
    for (int x = 0; x < n; x += L) {
        const __m128 t = _mm_sub_ps(one, _mm_div_ps(_mm_sqrt_ps(_mm_cvtepi32_ps(d2)), fr));
        const __m128i a = _mm_cvttps_epi32(_mm_sub_ps(_mm_mul_ps(_mm_mul_ps(t, k510), t), k255));
        __m128i pos = _mm_and_si128(a, _mm_cmpgt_epi32(a, zero));
        __m128i neg = _mm_sub_epi32(zero, a);
        neg = _mm_and_si128(neg, _mm_cmpgt_epi32(neg, zero));
        __m128i over = _mm_cmpgt_epi32(pos, top);
        pos = _mm_or_si128(_mm_andnot_si128(over, pos), _mm_and_si128(over, top));
        over = _mm_cmpgt_epi32(neg, top);
        neg = _mm_or_si128(_mm_andnot_si128(over, neg), _mm_and_si128(over, top));
        pos = _mm_or_si128(_mm_or_si128(pos, _mm_slli_epi32(pos, 8)), _mm_slli_epi32(pos, 16));
        neg = _mm_or_si128(_mm_or_si128(neg, _mm_slli_epi32(neg, 8)), _mm_slli_epi32(neg, 16));
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
        const __m128i lit = _mm_subs_epu8(_mm_adds_epu8(px, pos), neg);
        const __m128i inside = _mm_cmplt_epi32(d2, limit);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x),
                         _mm_or_si128(_mm_and_si128(inside, lit), _mm_andnot_si128(inside, black)));
        d2 = _mm_add_epi32(d2, inc);
        inc = _mm_add_epi32(inc, incStep);
    }
    return n;
}
#endif

#if defined(MORVANE_AVX2_PATH)
__attribute__((target("avx2"))) int flashRowAvx2(const unsigned char* in, unsigned char* out, int w,
                                                 int64_t dy, const Disc& c, int32_t r2) {
    constexpr int L = 8;
    const int n = w / L * L;
    if (n == 0) return 0;
    int32_t first[L], step[L];
    for (int i = 0; i < L; ++i) {
        const int32_t dx = i - c.cx;
        first[i] = static_cast<int32_t>(static_cast<int64_t>(dx) * dx + dy * dy);
        step[i] = 2 * L * dx + L * L;
    }
    __m256i d2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
    __m256i inc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(step));
    const __m256i incStep = _mm256_set1_epi32(2 * L * L);
    const __m256i limit = _mm256_set1_epi32(r2);
    const __m256 one = _mm256_set1_ps(1.0f), k510 = _mm256_set1_ps(510.0f);
    const __m256 k255 = _mm256_set1_ps(255.0f), fr = _mm256_set1_ps(c.fr);
    const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi32(255);
    const __m256i black = _mm256_set1_epi32(static_cast<int>(kBlack));
    for (int x = 0; x < n; x += L) {
        const __m256 t =
            _mm256_sub_ps(one, _mm256_div_ps(_mm256_sqrt_ps(_mm256_cvtepi32_ps(d2)), fr));
        const __m256i a =
            _mm256_cvttps_epi32(_mm256_sub_ps(_mm256_mul_ps(_mm256_mul_ps(t, k510), t), k255));
        __m256i pos = _mm256_min_epi32(_mm256_max_epi32(a, zero), top);
        __m256i neg = _mm256_min_epi32(_mm256_max_epi32(_mm256_sub_epi32(zero, a), zero), top);
        pos = _mm256_or_si256(_mm256_or_si256(pos, _mm256_slli_epi32(pos, 8)),
                              _mm256_slli_epi32(pos, 16));
        neg = _mm256_or_si256(_mm256_or_si256(neg, _mm256_slli_epi32(neg, 8)),
                              _mm256_slli_epi32(neg, 16));
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * x));
        const __m256i lit = _mm256_subs_epu8(_mm256_adds_epu8(px, pos), neg);
        const __m256i inside = _mm256_cmpgt_epi32(limit, d2);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x),
                            _mm256_blendv_epi8(black, lit, inside));
        d2 = _mm256_add_epi32(d2, inc);
        inc = _mm256_add_epi32(inc, incStep);
    }
    return n;
}
#endif

}  // namespace

// The frame's values are kept as given, apart from the presets, which are what is reported.
const ParamTable<CFlash>& CFlash::parameters() {
    static const ParamTable<CFlash> table = {
        {{L"X", MORVANE_PARAM_INT, 0, 50, 100},
         [](CFlash& c, double v) { c.m_frameX = v; },
         [](const CFlash& c) { return static_cast<double>(c.X); }},
        {{L"Y", MORVANE_PARAM_INT, 0, 50, 100},
         [](CFlash& c, double v) { c.m_frameY = v; },
         [](const CFlash& c) { return static_cast<double>(c.Y); }},
        {{L"Radius", MORVANE_PARAM_INT, 0, 80, 100},
         [](CFlash& c, double v) { c.m_frameRadius = v; },
         [](const CFlash& c) { return static_cast<double>(c.Radius); }},
    };
    return table;
}

void CFlash::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth;
    const int h = m_nHeight;
    const float diagonal = std::sqrt(static_cast<float>(static_cast<int64_t>(h) * h) +
                                     static_cast<float>(w) * static_cast<float>(w));
    const int radius = toInt(diagonal * m_frameRadius / 100);
    Disc c;
    c.cy = toInt(h * m_frameY / 100);
    c.cx = toInt(w * m_frameX / 100);
    // A zero radius leaves every pixel outside.
    c.r2 = static_cast<int64_t>(radius) * radius;
    c.fr = static_cast<float>(radius);
    const VectorPath path = vectorPath();
    // The farthest column from the centre, held like every offset.
    const int64_t far = std::max(std::abs(holdOffset(-static_cast<int64_t>(c.cx))),
                                 std::abs(holdOffset(static_cast<int64_t>(w) - 1 - c.cx)));
    const int32_t r2Lanes = static_cast<int32_t>(std::min<int64_t>(c.r2, INT32_MAX));

    for (int y = 0; y < h; ++y) {
        const int64_t dy = holdOffset(static_cast<int64_t>(y) - c.cy);
        const unsigned char* in = src + static_cast<std::size_t>(y) * w * 4;
        unsigned char* out = dst + static_cast<std::size_t>(y) * w * 4;
        int done = 0;
        if (far * far + dy * dy < INT32_MAX) {
#if defined(MORVANE_AVX2_PATH)
            if (path == VectorPath::Avx2) done = flashRowAvx2(in, out, w, dy, c, r2Lanes);
#endif
#if defined(__SSE2__)
            if (path == VectorPath::Sse2) done = flashRowSse2(in, out, w, dy, c, r2Lanes);
#endif
        }
        flashPixels(in, out, done, w, dy, c);
    }
}

}  // namespace morvane
