// The old photo's row loops (see colortune_blur.h): one byte or pixel at a time, 16 bytes
// (SSE2) or 32 (AVX2, chosen at run time) at a time, all giving the same bytes.
//
// The vector blur adds the two rows at equal distance from the centre before weighting
// them (the kernel is symmetric; integer sums do not depend on their order) and keeps the
// products in 16-bit lanes: a pair is at most 2 x 255 x 64 = 32640, and the terms are
// grouped so that no group's sum can pass 65535. Each group g splits as
// 1024 (G >> 10) + (G & 1023), so the sum of all groups, shifted by 10, is the sum of the
// G >> 10 plus the sum of the G & 1023 shifted by 10, all within 16 bits.
#include "looks/colortune_blur.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(MORVANE_AVX2_PATH)
#include <immintrin.h>
#endif

namespace morvane {
namespace colortune {
namespace {

inline uint8_t toByte(uint32_t sum) { return sum > 0x3FFFFu ? 255 : uint8_t((sum >> 10) & 255); }

void convolvePlain(const uint32_t* kernel, int taps, const uint8_t* const* src, uint8_t* out,
                   std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        uint32_t sum = 0;
        for (int j = 0; j < taps; ++j) sum += kernel[j] * uint32_t(src[j][i]);
        out[i] = toByte(sum);
    }
}

// The picture pixel o over the frame pixel b by o's alpha, B, G and R; A becomes 255.
inline void blendOver(uint8_t* b, const uint8_t* o) {
    const unsigned a = o[3], ia = 255 - a;
    for (int c = 0; c < 3; ++c) b[c] = uint8_t((o[c] * a + b[c] * ia) >> 8);
    b[3] = 255;
}

void oldPhotoPlain(const uint8_t* src, const uint8_t* blur, const uint8_t* over, uint8_t* out,
                   int x, int w) {
    // The rounded luma Y + 255 is at most 255 * 255 + 255 and fits 16 bits.
    for (; x < w; ++x) {
        const int i = 4 * x, j = 3 * x;
        const uint16_t luma = uint16_t(76 * src[i + 2] + 150 * src[i + 1] + 29 * src[i] + 255);
        const uint16_t l = std::min<uint16_t>(std::max<uint16_t>(uint16_t(luma >> 8), 50), 200);
        const uint16_t s = uint16_t((uint16_t(l - 50) * 255u) / 150u);
        out[i] = uint8_t((blur[j] + s) >> 1);
        out[i + 1] = uint8_t((blur[j + 1] + s) >> 1);
        out[i + 2] = uint8_t((blur[j + 2] + s) >> 1);
        out[i + 3] = 255;
        if (over != nullptr) blendOver(out + i, over + i);
    }
}

// Calls block(i) for blocks of n covering [0, end), the last one ending at end (it overlaps
// the one before unless end is a multiple of n); end is at least n. The loops write only
// bytes that they do not read, so a byte may be computed twice.
template <class Block>
inline void forBlocks(std::size_t end, std::size_t n, Block block) {
    for (std::size_t i = 0;; i += n) {
        if (i > end - n) i = end - n;
        block(i);
        if (i == end - n) return;
    }
}

// The stretch (l - 50) * 255 / 150 equals floor(17 t / 10) for t = l - 50 in 0..150, and
// floor(x / 10) = (x * 6554) >> 16 for x = 17 t <= 2550: 6554 = (65536 + 4) / 10, so the
// product is 65536 (x / 10 + 4 x / 655360) and 4 x / 655360 < 1/10 never carries a
// remainder of at most 9/10 past the next integer.
constexpr int kTenth = 6554;

#if defined(__SSE2__)
inline __m128i load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

struct VectorTerms {
    const uint8_t* a[RowConvolver::kMaxRadius + 1];
    const uint8_t* b[RowConvolver::kMaxRadius + 1];
    int weight[RowConvolver::kMaxRadius + 1];
};

bool convolveSse2(const VectorTerms& t, const int* groupEnd, int groups, uint8_t* out,
                  std::size_t n) {
    if (n < 16) return false;
    const __m128i z = _mm_setzero_si128();
    const __m128i low10 = _mm_set1_epi16(1023);
    forBlocks(n, 16, [&](std::size_t i) {
        __m128i highLo = z, highHi = z, lowLo = z, lowHi = z;
        int k = 0;
        for (int g = 0; g < groups; ++g) {
            __m128i sumLo = z, sumHi = z;
            for (; k < groupEnd[g]; ++k) {
                const __m128i a = load(t.a[k] + i);
                __m128i lo = _mm_unpacklo_epi8(a, z), hi = _mm_unpackhi_epi8(a, z);
                if (t.b[k] != nullptr) {
                    const __m128i b = load(t.b[k] + i);
                    lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(b, z));
                    hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(b, z));
                }
                const __m128i wk = _mm_set1_epi16(static_cast<short>(t.weight[k]));
                sumLo = _mm_add_epi16(sumLo, _mm_mullo_epi16(lo, wk));
                sumHi = _mm_add_epi16(sumHi, _mm_mullo_epi16(hi, wk));
            }
            highLo = _mm_add_epi16(highLo, _mm_srli_epi16(sumLo, 10));
            highHi = _mm_add_epi16(highHi, _mm_srli_epi16(sumHi, 10));
            lowLo = _mm_add_epi16(lowLo, _mm_and_si128(sumLo, low10));
            lowHi = _mm_add_epi16(lowHi, _mm_and_si128(sumHi, low10));
        }
        store(out + i, _mm_packus_epi16(_mm_add_epi16(highLo, _mm_srli_epi16(lowLo, 10)),
                                        _mm_add_epi16(highHi, _mm_srli_epi16(lowHi, 10))));
    });
    return true;
}

// (76 R + 150 G + 29 B + 255) >> 8 of 4 pixels in 32-bit lanes: B and R in the 16-bit halves
// of each lane, then G alone, each weighted by a multiply-add.
inline __m128i luma4(__m128i px) {
    const __m128i br = _mm_and_si128(px, _mm_set1_epi32(0x00FF00FF));
    const __m128i g = _mm_and_si128(_mm_srli_epi32(px, 8), _mm_set1_epi32(0xFF));
    const __m128i sum = _mm_add_epi32(_mm_madd_epi16(br, _mm_set1_epi32(76 << 16 | 29)),
                                      _mm_madd_epi16(g, _mm_set1_epi32(150)));
    return _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(255)), 8);
}

// floor((a + b) / 2) of bytes: the rounded-up mean less the low bit of a + b.
inline __m128i meanDown(__m128i a, __m128i b) {
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

// The stretch, 32-bit lanes s, in bytes 0..2 of each lane.
inline __m128i spread3(__m128i s) {
    return _mm_or_si128(_mm_or_si128(s, _mm_slli_epi32(s, 8)), _mm_slli_epi32(s, 16));
}

// The picture's 4 pixels o over 4 pixels b in 16-bit lanes: (o a + b (255 - a)) >> 8, at most
// 255 * 255 before the shift; A becomes 255.
inline __m128i blend4(__m128i b, __m128i o) {
    const __m128i z = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    __m128i half[2];
    for (int k = 0; k < 2; ++k) {
        const __m128i o16 = k ? _mm_unpackhi_epi8(o, z) : _mm_unpacklo_epi8(o, z);
        const __m128i b16 = k ? _mm_unpackhi_epi8(b, z) : _mm_unpacklo_epi8(b, z);
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(o16, 0xFF), 0xFF);
        half[k] = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(o16, a), _mm_mullo_epi16(b16, _mm_sub_epi16(c255, a))),
            8);
    }
    return _mm_or_si128(_mm_packus_epi16(half[0], half[1]),
                        _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// Whole blocks of 8 pixels from pixel x; returns the first pixel not done. Blocks do not
// overlap, so out may be src itself.
int oldPhotoSse2(const uint8_t* src, const uint8_t* blur, const uint8_t* over, uint8_t* out, int x,
                 int w) {
    const __m128i z = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 8 <= w; x += 8) {
        const uint8_t* p = src + 4 * x;
        const __m128i l = _mm_packs_epi32(luma4(load(p)), luma4(load(p + 16)));
        const __m128i t =
            _mm_sub_epi16(_mm_min_epi16(_mm_max_epi16(l, _mm_set1_epi16(50)), _mm_set1_epi16(200)),
                          _mm_set1_epi16(50));
        const __m128i s =
            _mm_mulhi_epu16(_mm_mullo_epi16(t, _mm_set1_epi16(17)), _mm_set1_epi16(kTenth));
        const __m128i s0 = spread3(_mm_unpacklo_epi16(s, z)),
                      s1 = spread3(_mm_unpackhi_epi16(s, z));
        // The blur's 8 pixels of 3 bytes, each widened to 4 (the fourth byte 0).
        uint32_t wide[8];
        const uint8_t* b = blur + 3 * x;
        for (int k = 0; k < 8; ++k)
            wide[k] =
                uint32_t(b[3 * k]) | uint32_t(b[3 * k + 1]) << 8 | uint32_t(b[3 * k + 2]) << 16;
        const uint8_t* wb = reinterpret_cast<const uint8_t*>(wide);
        __m128i m0 = _mm_or_si128(meanDown(load(wb), s0), alpha);
        __m128i m1 = _mm_or_si128(meanDown(load(wb + 16), s1), alpha);
        if (over != nullptr) {
            m0 = blend4(m0, load(over + 4 * x));
            m1 = blend4(m1, load(over + 4 * x + 16));
        }
        store(out + 4 * x, m0);
        store(out + 4 * x + 16, m1);
    }
    return x;
}
#endif  // __SSE2__

#if defined(MORVANE_AVX2_PATH)
#define MORVANE_AVX2 __attribute__((target("avx2")))

MORVANE_AVX2 inline __m256i load32(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
MORVANE_AVX2 inline void store32(uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The same with the multiply-add of unsigned bytes by signed byte weights: the bytes of the
// two rows interleaved, weighted (w, w), give w (a + b) in a 16-bit lane (at most 32640,
// below the saturation); the centre row is interleaved with itself and weighted (w, 0).
struct WideTerm {
    const uint8_t* a;
    const uint8_t* b;
    __m256i weight;
};

MORVANE_AVX2 inline void addTerm(const WideTerm& t, std::size_t i, __m256i& lo, __m256i& hi) {
    const __m256i a = load32(t.a + i), b = load32(t.b + i);
    lo = _mm256_add_epi16(lo, _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), t.weight));
    hi = _mm256_add_epi16(hi, _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), t.weight));
}

// The sum of n terms from t in two registers (bytes 0-7 and 16-23, 8-15 and 24-31).
MORVANE_AVX2 inline void groupSum(const WideTerm* t, int n, std::size_t i, __m256i& lo,
                                  __m256i& hi) {
    lo = hi = _mm256_setzero_si256();
    switch (n) {
        case 4:
            addTerm(t[3], i, lo, hi);
            [[fallthrough]];
        case 3:
            addTerm(t[2], i, lo, hi);
            [[fallthrough]];
        case 2:
            addTerm(t[1], i, lo, hi);
            [[fallthrough]];
        case 1:
            addTerm(t[0], i, lo, hi);
            break;
        default:
            for (int k = 0; k < n; ++k) addTerm(t[k], i, lo, hi);
    }
}

MORVANE_AVX2 bool convolveAvx2(const VectorTerms& t, const int* groupEnd, int groups, uint8_t* out,
                               std::size_t n) {
    if (n < 32) return false;
    const __m256i z = _mm256_setzero_si256();
    const __m256i low10 = _mm256_set1_epi16(1023);
    WideTerm terms[RowConvolver::kMaxRadius + 1];
    int start[RowConvolver::kMaxRadius + 1], size[RowConvolver::kMaxRadius + 1];
    for (int g = 0; g < groups; ++g) {
        start[g] = g > 0 ? groupEnd[g - 1] : 0;
        size[g] = groupEnd[g] - start[g];
        for (int k = start[g]; k < groupEnd[g]; ++k) {
            const int wk = t.weight[k];
            const bool centre = t.b[k] == nullptr;
            terms[k] = {t.a[k], centre ? t.a[k] : t.b[k],
                        _mm256_set1_epi16(static_cast<short>(centre ? wk : wk | wk << 8))};
        }
    }
    forBlocks(n, 32, [&](std::size_t i) MORVANE_AVX2 {
        __m256i highLo = z, highHi = z, lowLo = z, lowHi = z;
        for (int g = 0; g < groups; ++g) {
            __m256i sumLo, sumHi;
            groupSum(terms + start[g], size[g], i, sumLo, sumHi);
            highLo = _mm256_add_epi16(highLo, _mm256_srli_epi16(sumLo, 10));
            highHi = _mm256_add_epi16(highHi, _mm256_srli_epi16(sumHi, 10));
            lowLo = _mm256_add_epi16(lowLo, _mm256_and_si256(sumLo, low10));
            lowHi = _mm256_add_epi16(lowHi, _mm256_and_si256(sumHi, low10));
        }
        // The unpacks and the pack both work within 128-bit lanes: bytes come back in order.
        store32(out + i,
                _mm256_packus_epi16(_mm256_add_epi16(highLo, _mm256_srli_epi16(lowLo, 10)),
                                    _mm256_add_epi16(highHi, _mm256_srli_epi16(lowHi, 10))));
    });
    return true;
}

// blend4 for 8 pixels; within each 128-bit lane a half holds two pixels, their alpha in
// 16-bit lanes 3 and 7.
MORVANE_AVX2 inline __m256i blendHalf(__m256i b16, __m256i o16) {
    const __m256i alphaOf =
        _mm256_setr_epi8(6, -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1, 6, -1, 6, -1,
                         6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1);
    const __m256i a = _mm256_shuffle_epi8(o16, alphaOf);
    const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(o16, a), _mm256_mullo_epi16(b16, ia)), 8);
}

MORVANE_AVX2 inline __m256i blend8(__m256i b, __m256i o) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i lo = blendHalf(_mm256_unpacklo_epi8(b, z), _mm256_unpacklo_epi8(o, z));
    const __m256i hi = blendHalf(_mm256_unpackhi_epi8(b, z), _mm256_unpackhi_epi8(o, z));
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi),
                           _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

// Whole blocks of 8 pixels; returns the pixels done. Blocks do not overlap, so out may be
// src itself.
MORVANE_AVX2 int oldPhotoAvx2(const uint8_t* src, const uint8_t* blur, const uint8_t* over,
                              uint8_t* out, int w) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1,
                                            0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1);
    const __m256i widen = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 4,
                                           5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i px = load32(src + 4 * x);
        const __m256i br = _mm256_and_si256(px, _mm256_set1_epi32(0x00FF00FF));
        const __m256i g = _mm256_and_si256(_mm256_srli_epi32(px, 8), _mm256_set1_epi32(0xFF));
        const __m256i sum =
            _mm256_add_epi32(_mm256_madd_epi16(br, _mm256_set1_epi32(76 << 16 | 29)),
                             _mm256_madd_epi16(g, _mm256_set1_epi32(150)));
        const __m256i l = _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(255)), 8);
        const __m256i t = _mm256_sub_epi32(
            _mm256_min_epi32(_mm256_max_epi32(l, _mm256_set1_epi32(50)), _mm256_set1_epi32(200)),
            _mm256_set1_epi32(50));
        // floor(17 t / 10) = (17 t * 6554) >> 16 (see kTenth); the product stays below 2^25.
        const __m256i s =
            _mm256_srli_epi32(_mm256_mullo_epi32(t, _mm256_set1_epi32(17 * kTenth)), 16);
        const __m256i s3 = _mm256_shuffle_epi8(s, spread);
        // The blur's 8 pixels of 3 bytes: bytes 0..15 and 8..23 in the two 128-bit lanes
        // (no byte past the row is read), each pixel widened to 4 bytes (the fourth 0).
        const __m256i b =
            _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(load(blur + 3 * x)),
                                                        load(blur + 3 * x + 8), 1),
                                widen);
        const __m256i mean = _mm256_sub_epi8(
            _mm256_avg_epu8(b, s3), _mm256_and_si256(_mm256_xor_si256(b, s3), _mm256_set1_epi8(1)));
        const __m256i m = _mm256_or_si256(mean, alpha);
        store32(out + 4 * x, over != nullptr ? blend8(m, load32(over + 4 * x)) : m);
    }
    return x;
}
// B, G and R of 8 pixels at a time: the 3 colour bytes of each 4-byte pixel gathered to
// the front of each 128-bit lane, the lanes joined, and 24 bytes stored.
MORVANE_AVX2 int packColourAvx2(const uint8_t* src, uint8_t* out, int w) {
    const __m256i gather = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                            0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i v =
            _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(load32(src + 4 * x), gather), join);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm256_castsi256_si128(v));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * x + 16),
                         _mm256_extracti128_si256(v, 1));
    }
    return x;
}
#endif  // MORVANE_AVX2_PATH

}  // namespace

bool RowConvolver::setKernel(const uint32_t* kernel, int radius) {
    if (radius < 0 || radius > kMaxRadius) return false;
    m_radius = radius;
    const int taps = 2 * radius + 1;
    std::copy(kernel, kernel + taps, m_kernel);
    uint64_t total = 0;
    bool vector = true;
    for (int j = 0; j < taps; ++j) {
        total += kernel[j];
        vector = vector && kernel[j] <= 64 && kernel[j] == kernel[taps - 1 - j];
    }
    m_vector = vector && 255 * total <= 0x3FFFF;
    m_groups = 0;
    if (!m_vector) return true;

    // First fit, largest bound first: each term goes into the first group it fits.
    Term terms[kMaxRadius + 1];
    uint32_t bound[kMaxRadius + 1];
    int count = 0;
    for (int j = 0; j <= radius; ++j) {
        if (kernel[j] == 0) continue;
        const bool centre = j == radius;
        terms[count] = {j, centre ? -1 : taps - 1 - j, int(kernel[j])};
        bound[count++] = (centre ? 255u : 510u) * kernel[j];
    }
    int order[kMaxRadius + 1];
    for (int i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order, order + count, [&](int a, int b) { return bound[a] > bound[b]; });
    uint32_t load[kMaxRadius + 1];
    int groupOf[kMaxRadius + 1];
    for (int i = 0; i < count; ++i) {
        const int term = order[i];
        int g = 0;
        while (g < m_groups && load[g] + bound[term] > 65535u) ++g;
        if (g == m_groups) load[m_groups++] = 0;
        load[g] += bound[term];
        groupOf[term] = g;
    }
    int k = 0;
    for (int g = 0; g < m_groups; ++g) {
        for (int i = 0; i < count; ++i)
            if (groupOf[i] == g) m_terms[k++] = terms[i];
        m_groupEnd[g] = k;
    }
    return true;
}

void RowConvolver::convolve(const uint8_t* const* src, uint8_t* out, std::size_t n,
                            VectorPath path) const {
    if (m_radius < 0) return;
    bool done = false;
#if defined(__SSE2__)
    if (m_vector && path != VectorPath::Plain) {
        VectorTerms t;
        const int terms = m_groups > 0 ? m_groupEnd[m_groups - 1] : 0;
        for (int k = 0; k < terms; ++k) {
            t.a[k] = src[m_terms[k].a];
            t.b[k] = m_terms[k].b >= 0 ? src[m_terms[k].b] : nullptr;
            t.weight[k] = m_terms[k].weight;
        }
#if defined(MORVANE_AVX2_PATH)
        if (path == VectorPath::Avx2) done = convolveAvx2(t, m_groupEnd, m_groups, out, n);
#endif
        if (!done) done = convolveSse2(t, m_groupEnd, m_groups, out, n);
    }
#endif
    if (!done) convolvePlain(m_kernel, 2 * m_radius + 1, src, out, n);
}

void packColourRow(const uint8_t* src, uint8_t* out, int w, VectorPath path) {
    int x = 0;
#if defined(MORVANE_AVX2_PATH)
    if (path == VectorPath::Avx2) x = packColourAvx2(src, out, w);
#endif
    // 4 bytes a pixel stored 3 apart, each store's fourth byte overwritten by the next one;
    // the last pixel alone stores 3.
    for (; x + 1 < w; ++x) std::memcpy(out + 3 * x, src + 4 * x, 4);
    for (; x < w; ++x)
        for (int c = 0; c < 3; ++c) out[3 * x + c] = src[4 * x + c];
}

void oldPhotoRow(const uint8_t* src, const uint8_t* blur, const uint8_t* over, uint8_t* out, int w,
                 VectorPath path) {
    int x = 0;
#if defined(MORVANE_AVX2_PATH)
    if (path == VectorPath::Avx2) x = oldPhotoAvx2(src, blur, over, out, w);
#endif
#if defined(__SSE2__)
    if (path != VectorPath::Plain) x = oldPhotoSse2(src, blur, over, out, x, w);
#endif
    oldPhotoPlain(src, blur, over, out, x, w);
}

}  // namespace colortune
}  // namespace morvane
