// Box blurs of BGRA frames as row passes with 16-bit sums (see box_rows.h).
//
// Bounds: a window clamped to the frame holds n <= kMaxWindow16 = 185 pixels along a side,
// so every box sum of one channel is at most 255 n <= 47175 < 2^16 and 16-bit lanes hold it.
// The horizontal sums are differences of a running sum kept modulo 2^16: the difference of
// two running sums modulo 2^16 is the window's sum modulo 2^16, which is the sum itself.
#include "looks/box_rows.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define MORVANE_BOX_AVX2 1
#endif

#include "framework/zeroed_buffer.h"
#include "looks/toolkit.h"
#include "framework/vector_path.h"

namespace morvane {
namespace looks {

WindowDivider windowDivider(int n) {
    // shift = floor(log2 n), one less for a power of two, and m = ceil(2^(16 + shift) / n).
    // For n not a power of two 2^shift < n, so 2^(16 + shift) / n < 2^16 and, being no
    // integer within 1 / n of 2^16, rounds up to at most 2^16 - 1; for n = 2^k, m = 2^15.
    // Exactness: with e = m n - 2^(16 + shift) (0 <= e < n) and s = q n + t (0 <= t < n),
    // s m / 2^(16 + shift) = q + (t + s e / 2^(16 + shift)) / n, which floors to q when
    // s e < 2^(16 + shift); over s <= 255 n that is 255 n e < 2^(16 + shift), true for every
    // n <= 185 (and first false at 186). The tests check every n and every s.
    int shift = 0;
    while ((2 << shift) <= n) ++shift;
    if ((1 << shift) == n) --shift;
    const uint32_t p = uint32_t(1) << (16 + shift);
    return WindowDivider{
        static_cast<uint16_t>((p + static_cast<uint32_t>(n) - 1) / static_cast<uint32_t>(n)),
        shift};
}

namespace {

// The running sum of a row of w pixels: prefix[0..3] = 0 and prefix[4 (j + 1) + c] the
// sum of byte c of pixels 0 .. j, modulo 2^16.
void prefixTail(const uint8_t* src, int from, int w, uint16_t* prefix) {
    for (int j = from; j < w; ++j)
        for (int c = 0; c < 4; ++c)
            prefix[4 * (j + 1) + c] = static_cast<uint16_t>(prefix[4 * j + c] + src[4 * j + c]);
}

// One pixel's box average over [lo, hi] of the running sum, all four bytes.
inline void averagePixel(const uint16_t* prefix, int lo, int hi, const WindowDivider& d,
                         uint8_t* out) {
    for (int c = 0; c < 4; ++c) {
        const uint16_t s = static_cast<uint16_t>(prefix[4 * (hi + 1) + c] - prefix[4 * lo + c]);
        out[c] = static_cast<uint8_t>(divideWindow(d, s));
    }
}

// Box averages of pixels x0 .. x1 - 1, whose windows [x - r, x + r] lie inside the row.
void interiorTail(const uint16_t* prefix, int x0, int x1, int r, const WindowDivider& d,
                  uint8_t* out) {
    for (int x = x0; x < x1; ++x)
        averagePixel(prefix, x - r, x + r, d, out + 4 * static_cast<size_t>(x));
}

// sums[i] += add[i] - sub[i], modulo 2^16 (the true sums stay within 16 bits).
void stepTail(uint16_t* sums, const uint8_t* add, const uint8_t* sub, size_t from, size_t bytes) {
    for (size_t i = from; i < bytes; ++i)
        sums[i] = static_cast<uint16_t>(sums[i] + add[i] - sub[i]);
}

// B, G, R of dst the averages sums / n; alpha kept.
void divideTail(const uint16_t* sums, const WindowDivider& d, uint8_t* dst, size_t from,
                size_t bytes) {
    for (size_t i = from; i < bytes; ++i)
        if ((i & 3) != 3) dst[i] = static_cast<uint8_t>(divideWindow(d, sums[i]));
}

const __m128i kRgb128 = _mm_set1_epi32(0x00FFFFFF);

// ---- SSE2 ----------------------------------------------------------------------------

void prefixSse2(const uint8_t* src, int w, uint16_t* prefix) {
    std::memset(prefix, 0, 4 * sizeof(uint16_t));
    const __m128i zero = _mm_setzero_si128();
    __m128i carry = zero;
    int j = 0;
    for (; j + 4 <= w; j += 4) {
        const __m128i v =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * static_cast<size_t>(j)));
        __m128i lo = _mm_unpacklo_epi8(v, zero);  // pixels j, j + 1
        __m128i hi = _mm_unpackhi_epi8(v, zero);  // pixels j + 2, j + 3
        lo = _mm_add_epi16(lo, _mm_slli_si128(lo, 8));
        hi = _mm_add_epi16(hi, _mm_slli_si128(hi, 8));
        hi = _mm_add_epi16(hi, _mm_shuffle_epi32(lo, 0xEE));
        const __m128i total = _mm_shuffle_epi32(hi, 0xEE);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix + 4 * (j + 1)),
                         _mm_add_epi16(lo, carry));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix + 4 * (j + 3)),
                         _mm_add_epi16(hi, carry));
        carry = _mm_add_epi16(carry, total);
    }
    prefixTail(src, j, w, prefix);
}

void interiorSse2(const uint16_t* prefix, int x0, int x1, int r, const WindowDivider& d,
                  uint8_t* out) {
    const __m128i m = _mm_set1_epi16(static_cast<int16_t>(d.m));
    const __m128i sh = _mm_cvtsi32_si128(d.shift);
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
        const uint16_t* a = prefix + 4 * (x + r + 1);
        const uint16_t* b = prefix + 4 * (x - r);
        const __m128i s0 = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
        const __m128i s1 = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 8)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 8)));
        const __m128i q0 = _mm_srl_epi16(_mm_mulhi_epu16(s0, m), sh);
        const __m128i q1 = _mm_srl_epi16(_mm_mulhi_epu16(s1, m), sh);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * static_cast<size_t>(x)),
                         _mm_packus_epi16(q0, q1));
    }
    interiorTail(prefix, x, x1, r, d, out);
}

void stepSse2(uint16_t* sums, const uint8_t* add, const uint8_t* sub, size_t bytes) {
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + i));
        __m128i* s = reinterpret_cast<__m128i*>(sums + i);
        const __m128i s0 = _mm_loadu_si128(s), s1 = _mm_loadu_si128(s + 1);
        _mm_storeu_si128(s, _mm_sub_epi16(_mm_add_epi16(s0, _mm_unpacklo_epi8(a, zero)),
                                          _mm_unpacklo_epi8(b, zero)));
        _mm_storeu_si128(s + 1, _mm_sub_epi16(_mm_add_epi16(s1, _mm_unpackhi_epi8(a, zero)),
                                              _mm_unpackhi_epi8(b, zero)));
    }
    stepTail(sums, add, sub, i, bytes);
}

void divideStepSse2(uint16_t* sums, const WindowDivider& d, uint8_t* dst, const uint8_t* add,
                    const uint8_t* sub, size_t bytes) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i m = _mm_set1_epi16(static_cast<int16_t>(d.m));
    const __m128i sh = _mm_cvtsi32_si128(d.shift);
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        __m128i* s = reinterpret_cast<__m128i*>(sums + i);
        __m128i s0 = _mm_loadu_si128(s), s1 = _mm_loadu_si128(s + 1);
        const __m128i q = _mm_packus_epi16(_mm_srl_epi16(_mm_mulhi_epu16(s0, m), sh),
                                           _mm_srl_epi16(_mm_mulhi_epu16(s1, m), sh));
        __m128i* o = reinterpret_cast<__m128i*>(dst + i);
        const __m128i old = _mm_loadu_si128(o);
        _mm_storeu_si128(o,
                         _mm_or_si128(_mm_and_si128(q, kRgb128), _mm_andnot_si128(kRgb128, old)));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + i));
        s0 = _mm_sub_epi16(_mm_add_epi16(s0, _mm_unpacklo_epi8(a, zero)),
                           _mm_unpacklo_epi8(b, zero));
        s1 = _mm_sub_epi16(_mm_add_epi16(s1, _mm_unpackhi_epi8(a, zero)),
                           _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(s, s0);
        _mm_storeu_si128(s + 1, s1);
    }
    divideTail(sums, d, dst, i, bytes);
    stepTail(sums, add, sub, i, bytes);
}

// ---- AVX2 ----------------------------------------------------------------------------

#if defined(MORVANE_BOX_AVX2)
__attribute__((target("avx2"))) void prefixAvx2(const uint8_t* src, int w, uint16_t* prefix) {
    std::memset(prefix, 0, 4 * sizeof(uint16_t));
    __m256i carry = _mm256_setzero_si256();
    int j = 0;
    for (; j + 8 <= w; j += 8) {
        const uint8_t* p = src + 4 * static_cast<size_t>(j);
        // Each register holds four pixels, two per 128-bit lane.
        __m256i v0 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        __m256i v1 =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
        v0 = _mm256_add_epi16(v0, _mm256_slli_si256(v0, 8));
        v1 = _mm256_add_epi16(v1, _mm256_slli_si256(v1, 8));
        // The lower lane's total into the upper lane.
        v0 = _mm256_add_epi16(v0,
                              _mm256_shuffle_epi32(_mm256_permute2x128_si256(v0, v0, 0x08), 0xEE));
        v1 = _mm256_add_epi16(v1,
                              _mm256_shuffle_epi32(_mm256_permute2x128_si256(v1, v1, 0x08), 0xEE));
        v1 = _mm256_add_epi16(v1, _mm256_permute4x64_epi64(v0, 0xFF));
        const __m256i total = _mm256_permute4x64_epi64(v1, 0xFF);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(prefix + 4 * (j + 1)),
                            _mm256_add_epi16(v0, carry));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(prefix + 4 * (j + 5)),
                            _mm256_add_epi16(v1, carry));
        carry = _mm256_add_epi16(carry, total);
    }
    prefixTail(src, j, w, prefix);
}

__attribute__((target("avx2"))) inline __m256i divide16Avx2(__m256i s0, __m256i s1, __m256i m,
                                                            __m128i sh) {
    const __m256i q = _mm256_packus_epi16(_mm256_srl_epi16(_mm256_mulhi_epu16(s0, m), sh),
                                          _mm256_srl_epi16(_mm256_mulhi_epu16(s1, m), sh));
    return _mm256_permute4x64_epi64(q, 0xD8);  // the pack works per lane: back to pixel order
}

__attribute__((target("avx2"))) void interiorAvx2(const uint16_t* prefix, int x0, int x1, int r,
                                                  const WindowDivider& d, uint8_t* out) {
    const __m256i m = _mm256_set1_epi16(static_cast<int16_t>(d.m));
    const __m128i sh = _mm_cvtsi32_si128(d.shift);
    int x = x0;
    for (; x + 8 <= x1; x += 8) {
        const uint16_t* a = prefix + 4 * (x + r + 1);
        const uint16_t* b = prefix + 4 * (x - r);
        const __m256i s0 =
            _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)));
        const __m256i s1 =
            _mm256_sub_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 16)),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 16)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * static_cast<size_t>(x)),
                            divide16Avx2(s0, s1, m, sh));
    }
    interiorTail(prefix, x, x1, r, d, out);
}

__attribute__((target("avx2"))) inline void addRowAvx2(__m256i& s0, __m256i& s1, const uint8_t* add,
                                                       const uint8_t* sub) {
    const __m256i a0 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(add)));
    const __m256i a1 =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(add + 16)));
    const __m256i b0 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sub)));
    const __m256i b1 =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + 16)));
    s0 = _mm256_sub_epi16(_mm256_add_epi16(s0, a0), b0);
    s1 = _mm256_sub_epi16(_mm256_add_epi16(s1, a1), b1);
}

__attribute__((target("avx2"))) void stepAvx2(uint16_t* sums, const uint8_t* add,
                                              const uint8_t* sub, size_t bytes) {
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        __m256i* s = reinterpret_cast<__m256i*>(sums + i);
        __m256i s0 = _mm256_loadu_si256(s), s1 = _mm256_loadu_si256(s + 1);
        addRowAvx2(s0, s1, add + i, sub + i);
        _mm256_storeu_si256(s, s0);
        _mm256_storeu_si256(s + 1, s1);
    }
    stepTail(sums, add, sub, i, bytes);
}

__attribute__((target("avx2"))) void divideStepAvx2(uint16_t* sums, const WindowDivider& d,
                                                    uint8_t* dst, const uint8_t* add,
                                                    const uint8_t* sub, size_t bytes) {
    const __m256i m = _mm256_set1_epi16(static_cast<int16_t>(d.m));
    const __m128i sh = _mm_cvtsi32_si128(d.shift);
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        __m256i* s = reinterpret_cast<__m256i*>(sums + i);
        __m256i s0 = _mm256_loadu_si256(s), s1 = _mm256_loadu_si256(s + 1);
        const __m256i q = divide16Avx2(s0, s1, m, sh);
        __m256i* o = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(o, _mm256_blendv_epi8(_mm256_loadu_si256(o), q, rgb));
        addRowAvx2(s0, s1, add + i, sub + i);
        _mm256_storeu_si256(s, s0);
        _mm256_storeu_si256(s + 1, s1);
    }
    divideTail(sums, d, dst, i, bytes);
    stepTail(sums, add, sub, i, bytes);
}
#endif

struct Kernels {
    void (*prefix)(const uint8_t*, int, uint16_t*);
    void (*interior)(const uint16_t*, int, int, int, const WindowDivider&, uint8_t*);
    void (*step)(uint16_t*, const uint8_t*, const uint8_t*, size_t);
    void (*divideStep)(uint16_t*, const WindowDivider&, uint8_t*, const uint8_t*, const uint8_t*,
                       size_t);
};

const Kernels kSse2{prefixSse2, interiorSse2, stepSse2, divideStepSse2};
#if defined(MORVANE_BOX_AVX2)
const Kernels kAvx2{prefixAvx2, interiorAvx2, stepAvx2, divideStepAvx2};
#endif

const Kernels& kernels() {
#if defined(MORVANE_BOX_AVX2)
    if (vectorPath() == VectorPath::Avx2) return kAvx2;
#endif
    return kSse2;
}

// Light per-row steps, SSE2 in every build.

// dst = src with the odd pixels below w - 1 the mean (rounded down) of their two
// neighbours, all four bytes. src has a vector of slack before and after its row.
void meanOddColumns(const uint8_t* src, uint8_t* dst, int w) {
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i odd = _mm_set_epi32(-1, 0, -1, 0);  // pixels 1 and 3 of a block of four
    int b = 0;
    for (; b + 4 <= w - 1; b += 4) {
        const uint8_t* q = src + 4 * static_cast<size_t>(b);
        const __m128i cur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 4));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 4));
        // (l + r) >> 1 = the rounded-up mean less the low bit of l ^ r.
        const __m128i mean =
            _mm_sub_epi8(_mm_avg_epu8(l, r), _mm_and_si128(_mm_xor_si128(l, r), ones));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * static_cast<size_t>(b)),
                         _mm_or_si128(_mm_and_si128(odd, mean), _mm_andnot_si128(odd, cur)));
    }
    std::memcpy(dst + 4 * static_cast<size_t>(b), src + 4 * static_cast<size_t>(b),
                4 * static_cast<size_t>(w - b));
    for (int x = b + 1; x < w - 1; x += 2)
        for (int c = 0; c < 4; ++c)
            dst[4 * x + c] =
                static_cast<uint8_t>((src[4 * (x - 1) + c] + src[4 * (x + 1) + c]) >> 1);
}

// B, G, R of dst the mean (rounded down) of a and b; alpha kept.
void meanRows(const uint8_t* a, const uint8_t* b, uint8_t* dst, size_t bytes) {
    const __m128i ones = _mm_set1_epi8(1);
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i mean =
            _mm_sub_epi8(_mm_avg_epu8(x, y), _mm_and_si128(_mm_xor_si128(x, y), ones));
        __m128i* o = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(o, _mm_or_si128(_mm_and_si128(mean, kRgb128),
                                         _mm_andnot_si128(kRgb128, _mm_loadu_si128(o))));
    }
    for (; i < bytes; ++i)
        if ((i & 3) != 3) dst[i] = static_cast<uint8_t>((a[i] + b[i]) >> 1);
}

// B, G, R of src into dst; alpha kept.
void copyRgb(const uint8_t* src, uint8_t* dst, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        if ((i & 3) != 3) dst[i] = src[i];
}

// Working memory of one blur and the horizontal pass into its ring of rows.
class BoxRows {
public:
    BoxRows(const AME_IMAGE* img, int r, bool interval)
        : interval_(interval),
          w_(img->width),
          h_(img->height),
          r_(r),
          rowBytes_(static_cast<size_t>(img->width) * 4),
          ringRows_(2 * r + 2 < img->height ? 2 * r + 2 : img->height),
          // Rows padded to whole vectors with one to spare; the last ring row is all
          // zeros, for the window edges where no row comes in or goes out.
          ringStride_((rowBytes_ + 64 + 63) / 64 * 64),
          ring_(allocateBuffer<uint8_t>(ringStride_ * static_cast<size_t>(ringRows_ + 1))),
          sums_(allocateBuffer<uint16_t>(ringStride_)),
          prefix_(allocateBuffer<uint16_t>(4 * static_cast<size_t>(img->width + 1) + 64)),
          line_(allocateBuffer<uint8_t>(interval ? ringStride_ + 32 : 0)),
          k_(kernels()) {
        if (!ok()) return;
        std::memset(zeroRow(), 0, ringStride_);
        if (interval_) std::memset(line_.get(), 0, ringStride_ + 32);
        const int64_t side = w_ > h_ ? w_ : h_;
        const int64_t nmax = 2 * int64_t(r) + 1 < side ? 2 * int64_t(r) + 1 : side;
        for (int n = 2; n <= nmax; ++n) div_[n] = windowDivider(n);
    }
    bool ok() const {
        return ring_ != nullptr && sums_ != nullptr && prefix_ != nullptr &&
               (!interval_ || line_ != nullptr);
    }

    uint8_t* zeroRow() { return ring_.get() + ringStride_ * static_cast<size_t>(ringRows_); }
    uint8_t* ringRow(int k) {
        return ring_.get() + ringStride_ * static_cast<size_t>(k % ringRows_);
    }

    // Horizontal box averages of frame row k into its ring row: columns 0 .. w - 2, all four
    // bytes; column w - 1 copied. For the interval blur the odd columns below w - 1 are then
    // the means of their neighbours, made from the averages in a line of their own.
    uint8_t* horizontal(const AME_IMAGE* img, int k) {
        const uint8_t* src = img->bits + static_cast<size_t>(k) * static_cast<size_t>(img->stride);
        uint8_t* out = interval_ ? line_.get() + 16 : ringRow(k);
        k_.prefix(src, w_, prefix_.get());
        const int r = r_, w = w_;
        const int x0 = r, x1 = w - r;  // windows wholly inside the row
        auto edge = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                const int lo = x - r > 0 ? x - r : 0, hi = x + r < w - 1 ? x + r : w - 1;
                averagePixel(prefix_.get(), lo, hi, div_[hi - lo + 1],
                             out + 4 * static_cast<size_t>(x));
            }
        };
        if (x0 < x1) {
            edge(0, x0);
            k_.interior(prefix_.get(), x0, x1, r, div_[2 * r + 1], out);
            edge(x1, w - 1);
        } else {
            edge(0, w - 1);
        }
        std::memcpy(out + 4 * static_cast<size_t>(w - 1), src + 4 * static_cast<size_t>(w - 1), 4);
        if (!interval_) return out;
        meanOddColumns(out, ringRow(k), w);
        return ringRow(k);
    }

    // Column sums of the window of row 0: the ring rows 0 .. min(r, h - 1).
    void startColumns() {
        std::memset(sums_.get(), 0, sizeof(uint16_t) * rowBytes_);
        const int first = r_ < h_ - 1 ? r_ : h_ - 1;
        for (int k = 0; k <= first; ++k) k_.step(sums_.get(), ringRow(k), zeroRow(), rowBytes_);
    }

    // Moving from the window of row y to that of row y + 1: the ring row coming in (made
    // here from the frame row, which no output row has reached yet) and the one going out.
    const uint8_t* incoming(const AME_IMAGE* img, int y) {
        return y + r_ + 1 <= h_ - 1 ? horizontal(img, y + r_ + 1) : zeroRow();
    }
    const uint8_t* outgoing(int y) { return y - r_ >= 0 ? ringRow(y - r_) : zeroRow(); }
    const WindowDivider& rowDivider(int y) const {
        const int lo = y - r_ > 0 ? y - r_ : 0, hi = y + r_ < h_ - 1 ? y + r_ : h_ - 1;
        return div_[hi - lo + 1];
    }

    bool interval_;
    int w_, h_, r_;
    size_t rowBytes_;
    int ringRows_;
    size_t ringStride_;
    ZeroedArray<uint8_t> ring_;
    ZeroedArray<uint16_t> sums_, prefix_;
    ZeroedArray<uint8_t>
        line_;  // the interval blur's horizontal averages, a vector of slack each side
    const Kernels& k_;
    WindowDivider div_[kMaxWindow16 + 1] = {};
};

}  // namespace

bool boxRowsApply(const AME_IMAGE* img, int r) {
    if (img->width < 2 || img->height < 2 || r < 1) return false;
    const int64_t n = 2 * int64_t(r) + 1;
    return (n <= kMaxWindow16 || img->width <= kMaxWindow16) &&
           (n <= kMaxWindow16 || img->height <= kMaxWindow16);
}

int boxBlurRows(AME_IMAGE* img, int r) {
    BoxRows b(img, r, false);
    if (!b.ok()) return kNoMemory;
    const int first = r < img->height - 1 ? r : img->height - 1;
    for (int k = 0; k <= first; ++k) b.horizontal(img, k);
    b.startColumns();
    for (int y = 0; y < img->height; ++y) {
        const uint8_t* in = b.incoming(img, y);
        b.k_.divideStep(b.sums_.get(), b.rowDivider(y), row(img, y), in, b.outgoing(y),
                        b.rowBytes_);
    }
    return kOk;
}

int intervalBlurRows(AME_IMAGE* img, int r) {
    BoxRows b(img, r, true);
    if (!b.ok()) return kNoMemory;
    const int h = img->height;
    const int first = r < h - 1 ? r : h - 1;
    for (int k = 0; k <= first; ++k) b.horizontal(img, k);
    b.startColumns();
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = b.incoming(img, y);
        if ((y & 1) == 0) {
            b.k_.divideStep(b.sums_.get(), b.rowDivider(y), row(img, y), in, b.outgoing(y),
                            b.rowBytes_);
            if (y >= 2) meanRows(row(img, y - 2), row(img, y), row(img, y - 1), b.rowBytes_);
        } else {
            b.k_.step(b.sums_.get(), in, b.outgoing(y), b.rowBytes_);
        }
    }
    // An odd last row keeps its horizontal pass.
    if ((h & 1) == 0) copyRgb(b.ringRow(h - 1), row(img, h - 1), b.rowBytes_);
    return kOk;
}

}  // namespace looks
}  // namespace morvane
