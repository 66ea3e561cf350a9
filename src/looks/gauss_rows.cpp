// The look toolkit's Gaussian as row passes with 16-bit multiply-adds (see gauss_rows.h).
//
// A weighted sum over taps t = -R .. R of bytes X_t (the rows y + t of the frame, or the
// pixels x + t of a row), with symmetric weights k_|t|, is
//   k_0 X_0 + sum over d = 1, 3, 5, ... of k_d (X_d + X_-d) + k_(d+1) (X_(d+1) + X_-(d+1)).
// With the "pair" Y_t = X_t | X_(t+1) << 16, one 32-bit lane per byte, and Y_-(d+1) with
// its halves swapped, their 16-bit sum is (X_d + X_-d, X_(d+1) + X_-(d+1)), and times
// (k_d, k_(d+1)) that is one 16-bit multiply-add (pmaddwd); the centre is Y_0 times
// (k_0, 0). The pairs of consecutive rows or pixels are made once and read by every sum
// that needs them. Taps outside the frame read zeros, and the sum is divided by the weights
// of the taps inside only, which is the clamped window's sum.
//
// Bounds: bytes are at most 255, so a half of a pair sum is at most 510; every weight of a
// multiply-add is at most 32767 (a heavier tap is split over further terms on the same
// bytes), so each multiply-add is exact; every partial sum is at most 255 times the
// kernel's total, which gaussRowsApply keeps within 2^31 - 1, the exact range of the
// reciprocal (framework/exact_divider.h), taken here with 32 x 32 -> 64-bit multiplies.
#include "looks/gauss_rows.h"

#include <cstddef>
#include <cstdint>
#include <array>
#include <cstring>
#include <utility>

#include <emmintrin.h>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define MORVANE_GAUSS_AVX2 1
#endif

#include "framework/zeroed_buffer.h"
#include "looks/toolkit.h"
#include "framework/vector_path.h"

namespace morvane {
namespace looks {
namespace {

constexpr int32_t kMaxPairWeight = 32767;

struct ColumnDivider {
    ExactDivider d{1};
};

// y[i] = a[i] | b[i] << 16.
void pairUpTail(const uint8_t* a, const uint8_t* b, int32_t* y, size_t from, size_t n) {
    for (size_t i = from; i < n; ++i)
        y[i] = static_cast<int32_t>(uint32_t(a[i]) | (uint32_t(b[i]) << 16));
}

// The multiply-add of one lane, as pmaddwd takes it.
inline int32_t maddLane(int32_t y, int32_t w) {
    return int32_t(int16_t(y & 0xFFFF)) * int32_t(int16_t(w & 0xFFFF)) +
           int32_t(int16_t((y >> 16) & 0xFFFF)) * int32_t(int16_t((w >> 16) & 0xFFFF));
}

// The swapped halves of a pair.
inline int32_t swapLane(int32_t y) {
    const uint32_t u = static_cast<uint32_t>(y);
    return static_cast<int32_t>((u >> 16) | (u << 16));
}

// The terms of one weighted sum: `centres` terms a[c] (weights (k_0, 0)), then `pairs`
// terms a[p] + swapped b[p]. Pair halves are at most 510, so their 32-bit sum is the two
// 16-bit sums.
struct TermRows {
    const int32_t* const* a;
    const int32_t* const* b;
    const int32_t* w;
    int centres, pairs;
};

void accumulateTail(const TermRows& t, int32_t* acc, size_t from, size_t n) {
    for (size_t i = from; i < n; ++i) {
        int32_t s = 0;
        for (int c = 0; c < t.centres; ++c) s += maddLane(t.a[c][i], t.w[c]);
        for (int p = t.centres; p < t.centres + t.pairs; ++p)
            s += maddLane(t.a[p][i] + swapLane(t.b[p][i]), t.w[p]);
        acc[i] = s;
    }
}

// out[i] = acc[i] / d, but the alpha bytes from alpha.
void divideTail(const int32_t* acc, const ExactDivider& d, const uint8_t* alpha, uint8_t* out,
                size_t from, size_t n) {
    for (size_t i = from; i < n; ++i)
        out[i] = (i & 3) == 3 ? alpha[i] : static_cast<uint8_t>(d(acc[i]));
}

// ---- SSE2 ----------------------------------------------------------------------------

void pairUpSse2(const uint8_t* a, const uint8_t* b, int32_t* y, size_t n) {
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i alo = _mm_unpacklo_epi8(va, zero), ahi = _mm_unpackhi_epi8(va, zero);
        const __m128i blo = _mm_unpacklo_epi8(vb, zero), bhi = _mm_unpackhi_epi8(vb, zero);
        __m128i* o = reinterpret_cast<__m128i*>(y + i);
        _mm_storeu_si128(o, _mm_unpacklo_epi16(alo, blo));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(alo, blo));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(ahi, bhi));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(ahi, bhi));
    }
    pairUpTail(a, b, y, i, n);
}

void accumulateSse2(const TermRows& t, int32_t* acc, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i s0 = _mm_setzero_si128(), s1 = s0;
        for (int c = 0; c < t.centres; ++c) {
            const __m128i k = _mm_set1_epi32(t.w[c]);
            const __m128i* q = reinterpret_cast<const __m128i*>(t.a[c] + i);
            s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_loadu_si128(q), k));
            s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_loadu_si128(q + 1), k));
        }
        for (int p = t.centres; p < t.centres + t.pairs; ++p) {
            const __m128i k = _mm_set1_epi32(t.w[p]);
            const __m128i* q = reinterpret_cast<const __m128i*>(t.a[p] + i);
            const __m128i* r = reinterpret_cast<const __m128i*>(t.b[p] + i);
            const __m128i r0 =
                _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_loadu_si128(r), 0xB1), 0xB1);
            const __m128i r1 =
                _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_loadu_si128(r + 1), 0xB1), 0xB1);
            s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_add_epi16(_mm_loadu_si128(q), r0), k));
            s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_add_epi16(_mm_loadu_si128(q + 1), r1), k));
        }
        __m128i* o = reinterpret_cast<__m128i*>(acc + i);
        _mm_storeu_si128(o, s0);
        _mm_storeu_si128(o + 1, s1);
    }
    accumulateTail(t, acc, i, n);
}

inline __m128i divideSse2(__m128i a, __m128i m, __m128i s) {
    const __m128i even = _mm_srl_epi64(_mm_mul_epu32(a, m), s);
    const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(a, 32), m), s);
    return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
}

void divideSse2(const int32_t* acc, const ExactDivider& d, const uint8_t* alpha, uint8_t* out,
                size_t n) {
    size_t i = 0;
    if (d.s < 63) {
        const __m128i m = _mm_set1_epi64x(static_cast<int64_t>(d.m));
        const __m128i s = _mm_cvtsi32_si128(d.s);
        const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
        for (; i + 16 <= n; i += 16) {
            const __m128i* a = reinterpret_cast<const __m128i*>(acc + i);
            // Quotients are at most 255, so the signed packs keep them.
            const __m128i q01 = _mm_packs_epi32(divideSse2(_mm_loadu_si128(a), m, s),
                                                divideSse2(_mm_loadu_si128(a + 1), m, s));
            const __m128i q23 = _mm_packs_epi32(divideSse2(_mm_loadu_si128(a + 2), m, s),
                                                divideSse2(_mm_loadu_si128(a + 3), m, s));
            const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_or_si128(_mm_and_si128(_mm_packus_epi16(q01, q23), rgb),
                                          _mm_andnot_si128(rgb, keep)));
        }
    }
    divideTail(acc, d, alpha, out, i, n);
}

void sumDivideSse2(const TermRows& t, const ExactDivider& d, const uint8_t* alpha, uint8_t* out,
                   size_t n, int32_t* acc) {
    accumulateSse2(t, acc, n);
    divideSse2(acc, d, alpha, out, n);
}

// ---- AVX2 ----------------------------------------------------------------------------

#if defined(MORVANE_GAUSS_AVX2)
__attribute__((target("avx2"))) void pairUpAvx2(const uint8_t* a, const uint8_t* b, int32_t* y,
                                                size_t n) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i va =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)));
        const __m256i vb =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
        // Per 128-bit lane: bytes 0..3 and 8..11 (lo), 4..7 and 12..15 (hi); then in order.
        const __m256i lo = _mm256_unpacklo_epi16(va, vb), hi = _mm256_unpackhi_epi16(va, vb);
        __m256i* o = reinterpret_cast<__m256i*>(y + i);
        _mm256_storeu_si256(o, _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    pairUpTail(a, b, y, i, n);
}

__attribute__((target("avx2"))) inline __m256i swapAvx2(__m256i y) {
    const __m256i order = _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13, 2,
                                           3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
    return _mm256_shuffle_epi8(y, order);
}

__attribute__((target("avx2"))) void accumulateAvx2(const TermRows& t, int32_t* acc, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s0 = _mm256_setzero_si256();
        for (int c = 0; c < t.centres; ++c)
            s0 = _mm256_add_epi32(
                s0,
                _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.a[c] + i)),
                                  _mm256_set1_epi32(t.w[c])));
        for (int p = t.centres; p < t.centres + t.pairs; ++p) {
            const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.a[p] + i));
            const __m256i r =
                swapAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.b[p] + i)));
            s0 = _mm256_add_epi32(
                s0, _mm256_madd_epi16(_mm256_add_epi16(q, r), _mm256_set1_epi32(t.w[p])));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + i), s0);
    }
    accumulateTail(t, acc, i, n);
}

__attribute__((target("avx2"))) inline __m256i divideAvx2(__m256i a, __m256i m, __m128i s) {
    const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(a, m), s);
    const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(a, 32), m), s);
    return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

__attribute__((target("avx2"))) void divideAvx2(const int32_t* acc, const ExactDivider& d,
                                                const uint8_t* alpha, uint8_t* out, size_t n) {
    size_t i = 0;
    if (d.s < 63) {
        const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
        const __m256i m = _mm256_set1_epi64x(static_cast<int64_t>(d.m));
        const __m128i s = _mm_cvtsi32_si128(d.s);
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        for (; i + 32 <= n; i += 32) {
            const __m256i* a = reinterpret_cast<const __m256i*>(acc + i);
            const __m256i q01 = _mm256_packs_epi32(divideAvx2(_mm256_loadu_si256(a), m, s),
                                                   divideAvx2(_mm256_loadu_si256(a + 1), m, s));
            const __m256i q23 = _mm256_packs_epi32(divideAvx2(_mm256_loadu_si256(a + 2), m, s),
                                                   divideAvx2(_mm256_loadu_si256(a + 3), m, s));
            // The packs work per 128-bit lane: put the four-byte groups back in order.
            const __m256i q = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(q01, q23), order);
            const __m256i keep = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(alpha + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                                _mm256_blendv_epi8(keep, q, rgb));
        }
    }
    divideTail(acc, d, alpha, out, i, n);
}

// The sums with the term counts fixed, so that the weights stay in registers.
template <int C, int P>
__attribute__((target("avx2"))) void accumulateFixedAvx2(const TermRows& t, int32_t* acc,
                                                         size_t n) {
    __m256i k[C + P];
    const int32_t* a[C + P];
    const int32_t* b[C + P];
    for (int p = 0; p < C + P; ++p) {
        k[p] = _mm256_set1_epi32(t.w[p]);
        a[p] = t.a[p];
        b[p] = t.b[p];
    }
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s0 =
            _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a[0] + i)), k[0]);
        for (int c = 1; c < C; ++c)
            s0 = _mm256_add_epi32(
                s0, _mm256_madd_epi16(
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a[c] + i)), k[c]));
        for (int p = C; p < C + P; ++p) {
            const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a[p] + i));
            const __m256i r =
                swapAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b[p] + i)));
            s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(_mm256_add_epi16(q, r), k[p]));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + i), s0);
    }
    // The compiler leaves the upper register halves dirty across the tail call below, and
    // baseline code running after it would pay for that until the next clear.
    _mm256_zeroupper();
    accumulateTail(t, acc, i, n);
}

using FixedAccumulate = void (*)(const TermRows&, int32_t*, size_t);
constexpr int kFixedPairs = 8;
template <int C, size_t... I>
constexpr std::array<FixedAccumulate, sizeof...(I)> fixedAvx2Row(std::index_sequence<I...>) {
    return {&accumulateFixedAvx2<C, static_cast<int>(I) + 1>...};
}
// [centres - 1][pairs - 1]
const std::array<FixedAccumulate, kFixedPairs> kFixedAvx2[] = {
    fixedAvx2Row<1>(std::make_index_sequence<kFixedPairs>()),
    fixedAvx2Row<2>(std::make_index_sequence<kFixedPairs>()),
    fixedAvx2Row<3>(std::make_index_sequence<kFixedPairs>())};

__attribute__((target("avx2"))) void sumDivideAvx2(const TermRows& t, const ExactDivider& d,
                                                   const uint8_t* alpha, uint8_t* out, size_t n,
                                                   int32_t* acc) {
    if (t.centres >= 1 && t.centres <= 3 && t.pairs >= 1 && t.pairs <= kFixedPairs)
        kFixedAvx2[t.centres - 1][static_cast<size_t>(t.pairs) - 1](t, acc, n);
    else
        accumulateAvx2(t, acc, n);
    divideAvx2(acc, d, alpha, out, n);
}
#endif

// out = the sums of t over n bytes divided by d, the alpha bytes from alpha; acc is n
// 32-bit values of scratch, which hold the sums where a form leaves them.
struct Kernels {
    void (*pairUp)(const uint8_t*, const uint8_t*, int32_t*, size_t);
    void (*sumDivide)(const TermRows&, const ExactDivider&, const uint8_t*, uint8_t*, size_t,
                      int32_t*);
};

const Kernels kSse2{pairUpSse2, sumDivideSse2};
#if defined(MORVANE_GAUSS_AVX2)
const Kernels kAvx2{pairUpAvx2, sumDivideAvx2};
#endif

// The terms of the kernel's sums (see the top of the file): centre terms on Y_0 with
// weights (k_0, 0), then pair terms on Y_d and swapped Y_-(d+1), d = 1, 3, 5, ... <= R, with
// weights (k_d, k_(d+1)), k_(R+1) = 0. A weight above kMaxPairWeight continues in further
// terms on the same rows.
struct Terms {
    int centres = 0, pairs = 0;
    ZeroedArray<int> plus, minus;  // tap offsets of the a and b rows of each term
    ZeroedArray<int32_t> w;
    Terms(const int32_t* centre, int reach)
        : plus(allocateBuffer<int>(size(centre, reach))),
          minus(allocateBuffer<int>(size(centre, reach))),
          w(allocateBuffer<int32_t>(size(centre, reach))) {
        if (!ok()) return;
        int n = 0;
        auto add = [&](int a, int b, int64_t ka, int64_t kb) {
            int made = 0;
            do {
                const int32_t pa = static_cast<int32_t>(ka < kMaxPairWeight ? ka : kMaxPairWeight);
                const int32_t pb = static_cast<int32_t>(kb < kMaxPairWeight ? kb : kMaxPairWeight);
                plus[n] = a;
                minus[n] = b;
                w[n] = static_cast<int32_t>(static_cast<uint32_t>(pa) |
                                            (static_cast<uint32_t>(pb) << 16));
                ++n;
                ++made;
                ka -= pa;
                kb -= pb;
            } while (ka > 0 || kb > 0);
            return made;
        };
        centres = add(0, 0, centre[0], 0);
        for (int d = 1; d <= reach; d += 2)
            pairs += add(d, -d - 1, centre[d], d + 1 <= reach ? centre[d + 1] : 0);
    }
    static size_t chunks(int64_t ka, int64_t kb) {
        const int64_t heavier = ka > kb ? ka : kb;
        return heavier <= kMaxPairWeight
                   ? 1
                   : static_cast<size_t>((heavier + kMaxPairWeight - 1) / kMaxPairWeight);
    }
    static size_t size(const int32_t* centre, int reach) {
        size_t n = chunks(centre[0], 0);
        for (int d = 1; d <= reach; d += 2)
            n += chunks(centre[d], d + 1 <= reach ? centre[d + 1] : 0);
        return n;
    }
    int count() const { return centres + pairs; }
    bool ok() const { return plus != nullptr && minus != nullptr && w != nullptr; }
};

}  // namespace

bool gaussRowsApply(const int32_t* centre, int reach) {
    int64_t total = 0;
    for (int d = -reach; d <= reach; ++d) {
        if (centre[d] < 0) return false;
        total += centre[d];
    }
    return total > 0 && total * 255 <= INT32_MAX;
}

int gaussBlurRows(AME_IMAGE* img, const int32_t* centre, int reach) {
    const Kernels& k =
#if defined(MORVANE_GAUSS_AVX2)
        vectorPath() == VectorPath::Avx2 ? kAvx2 :
#endif
                                         kSse2;
    const int w = img->width, h = img->height, R = reach;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    const size_t stride = static_cast<size_t>(img->stride);
    // The vertical pass runs down strips of kStrip bytes, so that the pairs of rows a
    // strip's sums read (rows y - R - 1 .. y + R for row y, kept in a ring) stay in the
    // first-level cache. The frame is done in bands of rows: the vertical pass of a band
    // into a copy of the band, then the horizontal pass of the band back into the frame, so
    // the copy stays in cache. A band's rows are overwritten only after every pair of rows
    // that reads them was made (pairs are made at most R + 1 rows ahead of the sums), so
    // each strip keeps its ring from band to band. Wide kernels take one band, the frame.
    constexpr size_t kStrip = 256;
    const size_t strips = (rowBytes + kStrip - 1) / kStrip;
    const int ringRows = 2 * R + 3;
    const bool banded = R <= 64;
    const int band = banded ? 32 : h;
    const size_t rings = banded ? strips : 1;
    const size_t span = 4 * static_cast<size_t>(R) + 4;  // bytes of taps -R - 1 .. -1 (and R .. 2R)
    const size_t pad = span + 64;                        // zeros each side of a row of the copy
    const size_t vStride = pad + rowBytes + pad;
    const int bandRows = band < h ? band : h;
    Terms terms(centre, R);
    const size_t count = terms.ok() ? static_cast<size_t>(terms.count()) : 1;
    const auto copy = allocateBuffer<uint8_t>(vStride * static_cast<size_t>(bandRows));
    const auto ring = allocateBuffer<int32_t>(kStrip * static_cast<size_t>(ringRows) * rings);
    // Per strip, the next row r whose pair (r, r + 1) is to be made.
    const auto next = allocateBuffer<int>(strips);
    const auto line = allocateBuffer<int32_t>(span + rowBytes + span);  // pairs of one padded row
    const auto acc = allocateBuffer<int32_t>(rowBytes > kStrip ? rowBytes : kStrip);
    const auto zero = allocateBuffer<uint8_t>(kStrip);
    const auto rowsA = allocateBuffer<const int32_t*>(count);
    const auto rowsB = allocateBuffer<const int32_t*>(count);
    const auto columns = allocateBuffer<ColumnDivider>(static_cast<size_t>(w));
    const auto cumulative = allocateBuffer<int64_t>(2 * static_cast<size_t>(R) + 2);
    if (!terms.ok() || !copy || !ring || !next || !line || !acc || !zero || !rowsA || !rowsB ||
        !columns || !cumulative)
        return kNoMemory;
    const TermRows sums{rowsA.get(), rowsB.get(), terms.w.get(), terms.centres, terms.pairs};
    std::memset(zero.get(), 0, kStrip);
    for (size_t s = 0; s < strips; ++s) next[s] = -R - 1;
    // cumulative[i] = sum of centre[-R .. i - R - 1]: the weight of taps lo .. hi is
    // cumulative[hi + R + 1] - cumulative[lo + R].
    cumulative[0] = 0;
    for (int d = -R; d <= R; ++d) cumulative[d + R + 1] = cumulative[d + R] + centre[d];
    auto windowWeight = [&](int i, int n) {
        const int lo = -i > -R ? -i : -R, hi = n - 1 - i < R ? n - 1 - i : R;
        return cumulative[hi + R + 1] - cumulative[lo + R];
    };
    auto vRow = [&](int y) {
        return copy.get() + static_cast<size_t>(y % bandRows) * vStride + pad;
    };
    for (int y = 0; y < bandRows; ++y) {
        std::memset(vRow(y) - pad, 0, pad);
        std::memset(vRow(y) + rowBytes, 0, pad);
    }
    const ExactDivider whole(cumulative[2 * R + 1]);
    for (int x = 0; x < w; ++x) columns[x].d = ExactDivider(windowWeight(x, w));
    const int inner0 = R, inner1 = w - R;  // columns whose window is whole, if inner0 < inner1

    for (int y0 = 0; y0 < h; y0 += bandRows) {
        const int y1 = y0 + bandRows < h ? y0 + bandRows : h;
        // Vertical: rows y0 .. y1 - 1 of the copy from frame rows y - R .. y + R.
        for (size_t s = 0; s < strips; ++s) {
            const size_t s0 = s * kStrip, n = rowBytes - s0 < kStrip ? rowBytes - s0 : kStrip;
            int32_t* own = ring.get() + kStrip * static_cast<size_t>(ringRows) * (banded ? s : 0);
            auto frameRow = [&](int r) {
                return r >= 0 && r < h ? img->bits + static_cast<size_t>(r) * stride + s0
                                       : zero.get();
            };
            auto ringRow = [&](int r) {
                return own + kStrip * static_cast<size_t>((r + R + 1) % ringRows);
            };
            int& made = next[s];
            for (int y = y0; y < y1; ++y) {
                for (; made <= y + R; ++made) {
                    // The frame is read down a strip: ask for a row some pairs ahead.
                    if (made + 16 < h)
                        for (size_t i = 0; i < n; i += 64)
                            _mm_prefetch(reinterpret_cast<const char*>(frameRow(made + 16) + i),
                                         _MM_HINT_T0);
                    k.pairUp(frameRow(made), frameRow(made + 1), ringRow(made), n);
                }
                for (int t = 0; t < terms.count(); ++t) {
                    rowsA[t] = ringRow(y + terms.plus[t]);
                    rowsB[t] = ringRow(y + terms.minus[t]);
                }
                // The copy keeps the frame's alpha, for the horizontal pass to write back
                // whole pixels.
                k.sumDivide(sums, ExactDivider(windowWeight(y, h)), frameRow(y), vRow(y) + s0, n,
                            acc.get());
            }
        }
        // Horizontal: each row of the copy, padded with zeros, back into the frame.
        for (int t = 0; t < terms.count(); ++t) {
            rowsA[t] = line.get() + span + 4 * static_cast<ptrdiff_t>(terms.plus[t]);
            rowsB[t] = line.get() + span + 4 * static_cast<ptrdiff_t>(terms.minus[t]);
        }
        for (int y = y0; y < y1; ++y) {
            const uint8_t* v = vRow(y);
            k.pairUp(v - span, v - span + 4, line.get(), span + rowBytes + span);
            uint8_t* dst = row(img, y);
            k.sumDivide(sums, whole, v, dst, rowBytes, acc.get());
            // Columns whose window is cut by an edge: their own weights.
            for (int x = 0; x < w; ++x) {
                if (x == inner0 && inner0 < inner1) x = inner1;
                if (x >= w) break;
                for (int c = 0; c < 3; ++c)
                    dst[4 * x + c] = static_cast<uint8_t>(columns[x].d(acc[4 * x + c]));
            }
        }
    }
    return kOk;
}

}  // namespace looks
}  // namespace morvane
