// Row loops of the classic sketch and the neon light (see sketch_rows.h).
//
// The plain loops look the soft light and the dodge up in the 256 x 256 tables. The vector
// loops compute the same integers in lanes:
// - soft light: both branches are g + floor(F (b - 128) / 32768), since
//     b >= 128: (128 g + (16 r - g)(b - 128)) >> 7, F = 256 (16 r - g) in -3840..16384,
//     b <  128: (((b - 128)(255 - g) + 32768) g) >> 15, F = g (255 - g) in 0..16256,
//   each a whole multiple of g plus a remainder; floor(F (b - 128) / 32768) is the high half
//   of the signed 16-bit product F * 2 (b - 128). r = floor(sqrt(g)).
// - dodge: 255 when m = 0, else min(256 v / m, 255). The single-precision quotient of two
//   integers below 2^24 truncates to the integer quotient: an exact quotient is exact, and
//   any other lies at least 1/m >= 1/255 from an integer, more than its rounding error
//   (at most 2^-16 below 256). Where v >= m the quotient is at least 256, and the
//   saturating packs (or a minimum with 255) turn it into 255.
#include "looks/sketch_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(MORVANE_AVX2_PATH)
#include <immintrin.h>
#endif

#include "looks/sketch_common.h"

namespace morvane {
namespace sketch {
namespace {

// ---- One pixel at a time ----------------------------------------------------------------

void classicPlain(const uint8_t* up, const uint8_t* mid, const uint8_t* down, const uint8_t* pic,
                  uint8_t* out, int x, int end) {
    const uint8_t* soft = softLightTable();
    const uint8_t* dodge = dodgeTable();
    for (; x < end; ++x) {
        const int m = max3x3(up, mid, down, x);
        const int v = soft[mid[x] * 256 + pic[4 * x]];
        const uint8_t o = dodge[v * 256 + m];
        out[4 * x] = o;
        out[4 * x + 1] = o;
        out[4 * x + 2] = o;
    }
}

void meanPlain(const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out, int x,
               int end) {
    for (; x < end; ++x) {
        const int sum = up[x - 1] + up[x] + up[x + 1] + mid[x - 1] + mid[x] + mid[x + 1] +
                        down[x - 1] + down[x] + down[x + 1];
        out[x] = static_cast<uint8_t>(sum / 9);
    }
}

// B, G and R of the pixel at p from a colour, alpha kept.
inline void putColour(uint8_t* p, uint32_t bgr) {
    uint32_t px;
    std::memcpy(&px, p, 4);
    px = (px & 0xFF000000u) | bgr;
    std::memcpy(p, &px, 4);
}

void neonPlain(const uint8_t* up, const uint8_t* mid, const uint8_t* down, const uint32_t* colour,
               uint8_t* out, int x, int end) {
    for (; x < end; ++x)
        putColour(out + 4 * x, colour[max3x3(up, mid, down, x) - min3x3(up, mid, down, x)]);
}

// Calls block(x) for blocks of n columns covering [first, end), the last one ending at end
// (it overlaps the one before unless the span is a multiple of n). The span is at least n.
template <class Block>
inline void forBlocks(int first, int end, int n, Block block) {
    for (int x = first;; x += n) {
        if (x > end - n) x = end - n;
        block(x);
        if (x == end - n) return;
    }
}

// Rows are walked in chunks of at most this many columns where a loop keeps per-column
// values on the stack.
constexpr int kChunk = 1024;

#if defined(__SSE2__)
// ---- 16 pixels at a time (SSE2) ---------------------------------------------------------

inline __m128i load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline __m128i load(const uint16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline void store(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Pencil grey of 4 pixels in 32-bit lanes: B and R sit in the two 16-bit halves of a lane,
// 2G is added to the lower, and the multiply-add of the halves gives B + 2G + R.
inline __m128i grey4(__m128i px) {
    const __m128i br = _mm_and_si128(px, _mm_set1_epi32(0x00FF00FF));
    const __m128i g2 = _mm_and_si128(_mm_srli_epi32(px, 7), _mm_set1_epi32(0x1FE));
    return _mm_srli_epi32(_mm_madd_epi16(_mm_add_epi16(br, g2), _mm_set1_epi16(1)), 2);
}

bool greySse2(const uint8_t* bgra, uint8_t* grey, int n) {
    if (n < 16) return false;
    forBlocks(0, n, 16, [&](int x) {
        const uint8_t* p = bgra + 4 * x;
        const __m128i a = _mm_packs_epi32(grey4(load(p)), grey4(load(p + 16)));
        const __m128i b = _mm_packs_epi32(grey4(load(p + 32)), grey4(load(p + 48)));
        store(grey + x, _mm_packus_epi16(a, b));
    });
    return true;
}

// floor(sqrt(g)) of 8 lanes of 0..255 from the single-precision root, which is exact: the
// root of a perfect square is exact, and any other g lies at least 1/32 below the next
// integer root, far more than the rounding error.
inline __m128i isqrt16(__m128i g) {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = _mm_cvttps_epi32(_mm_sqrt_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(g, z))));
    const __m128i hi = _mm_cvttps_epi32(_mm_sqrt_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(g, z))));
    return _mm_packs_epi32(lo, hi);
}

// Soft light of 8 greys g with blend bytes b in 16-bit lanes (see the top of the file).
inline __m128i soft16(__m128i g, __m128i b) {
    const __m128i upperF = _mm_sub_epi16(_mm_slli_epi16(isqrt16(g), 12), _mm_slli_epi16(g, 8));
    const __m128i lowerF = _mm_mullo_epi16(g, _mm_sub_epi16(_mm_set1_epi16(255), g));
    const __m128i high = _mm_cmpgt_epi16(b, _mm_set1_epi16(127));
    const __m128i f = _mm_or_si128(_mm_and_si128(high, upperF), _mm_andnot_si128(high, lowerF));
    const __m128i b2 = _mm_sub_epi16(_mm_add_epi16(b, b), _mm_set1_epi16(256));
    return _mm_add_epi16(g, _mm_mulhi_epi16(f, b2));
}

// min(256 v / m, 32767) of 8 lanes, v in 0..255, m in 1..255.
inline __m128i quotient16(__m128i v, __m128i m) {
    const __m128i z = _mm_setzero_si128();
    const __m128i a = _mm_slli_epi16(v, 8);
    const __m128i lo = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(a, z)),
                                                   _mm_cvtepi32_ps(_mm_unpacklo_epi16(m, z))));
    const __m128i hi = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(a, z)),
                                                   _mm_cvtepi32_ps(_mm_unpackhi_epi16(m, z))));
    return _mm_packs_epi32(lo, hi);
}

// Maximum and minimum of the 3 x 3 blocks round columns x..x+15.
inline void block3x3(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int x, __m128i& mx,
                     __m128i& mn) {
    __m128i hi[3], lo[3];
    for (int i = 0; i < 3; ++i) {
        const __m128i a = load(up + x - 1 + i), b = load(mid + x - 1 + i),
                      c = load(down + x - 1 + i);
        hi[i] = _mm_max_epu8(_mm_max_epu8(a, b), c);
        lo[i] = _mm_min_epu8(_mm_min_epu8(a, b), c);
    }
    mx = _mm_max_epu8(_mm_max_epu8(hi[0], hi[1]), hi[2]);
    mn = _mm_min_epu8(_mm_min_epu8(lo[0], lo[1]), lo[2]);
}

inline __m128i max3x3v(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int x) {
    __m128i m = _mm_setzero_si128();
    for (int i = 0; i < 3; ++i)
        m = _mm_max_epu8(m, _mm_max_epu8(_mm_max_epu8(load(up + x - 1 + i), load(mid + x - 1 + i)),
                                         load(down + x - 1 + i)));
    return m;
}

bool classicSse2(const uint8_t* up, const uint8_t* mid, const uint8_t* down, const uint8_t* pic,
                 uint8_t* out, int w) {
    if (w - 2 < 16) return false;
    const __m128i z = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    forBlocks(1, w - 1, 16, [&](int x) {
        const __m128i m = max3x3v(up, mid, down, x);
        const __m128i g = load(mid + x);
        const uint8_t* p = pic + 4 * x;
        const __m128i b0 =
            _mm_packs_epi32(_mm_and_si128(load(p), low), _mm_and_si128(load(p + 16), low));
        const __m128i b1 =
            _mm_packs_epi32(_mm_and_si128(load(p + 32), low), _mm_and_si128(load(p + 48), low));
        const __m128i m1 = _mm_max_epu8(m, _mm_set1_epi8(1));
        const __m128i q0 =
            quotient16(soft16(_mm_unpacklo_epi8(g, z), b0), _mm_unpacklo_epi8(m1, z));
        const __m128i q1 =
            quotient16(soft16(_mm_unpackhi_epi8(g, z), b1), _mm_unpackhi_epi8(m1, z));
        const __m128i o = _mm_or_si128(_mm_packus_epi16(q0, q1), _mm_cmpeq_epi8(m, z));
        const __m128i o2lo = _mm_unpacklo_epi8(o, o), o2hi = _mm_unpackhi_epi8(o, o);
        const __m128i o4[4] = {_mm_unpacklo_epi16(o2lo, o2lo), _mm_unpackhi_epi16(o2lo, o2lo),
                               _mm_unpacklo_epi16(o2hi, o2hi), _mm_unpackhi_epi16(o2hi, o2hi)};
        uint8_t* f = out + 4 * x;
        for (int k = 0; k < 4; ++k) {
            const __m128i old = load(f + 16 * k);
            store(f + 16 * k,
                  _mm_or_si128(_mm_and_si128(old, alpha), _mm_andnot_si128(alpha, o4[k])));
        }
    });
    return true;
}

// The 3 x 3 sum is at most 2295, and there floor(s / 9) = (s * 7282) >> 16: 7282 is
// (65536 + 2) / 9, so the product is 65536 (s / 9 + 2 s / 589824), and 2 s / 589824 < 1/9
// never carries a remainder of at most 8/9 past the next integer.
constexpr int kNinth = 7282;

// Column sums cols[i] of columns c + i for i < n (n >= 16).
void columnSumsSse2(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int c, int n,
                    uint16_t* cols) {
    const __m128i z = _mm_setzero_si128();
    forBlocks(0, n, 16, [&](int i) {
        const __m128i a = load(up + c + i), b = load(mid + c + i), d = load(down + c + i);
        store(cols + i,
              _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, z), _mm_unpacklo_epi8(b, z)),
                            _mm_unpacklo_epi8(d, z)));
        store(cols + i + 8,
              _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, z), _mm_unpackhi_epi8(b, z)),
                            _mm_unpackhi_epi8(d, z)));
    });
}

// Chunks of columns [x, x + n) of [1, w - 1), each at least `least` wide; the last chunk
// ends at w - 1 and may overlap the one before.
template <class Chunk>
inline void forChunks(int w, int least, Chunk chunk) {
    for (int x = 1; x < w - 1;) {
        int n = std::min(kChunk, w - 1 - x);
        if (n < least) {
            x = w - 1 - least;
            n = least;
        }
        chunk(x, n);
        x += n;
    }
}

bool meanSse2(const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out, int w) {
    if (w - 2 < 16) return false;
    const __m128i k = _mm_set1_epi16(kNinth);
    uint16_t cols[kChunk + 2];
    forChunks(w, 16, [&](int x, int n) {
        // cols[i] is the sum of column x - 1 + i.
        columnSumsSse2(up, mid, down, x - 1, n + 2, cols);
        forBlocks(0, n, 16, [&](int j) {
            const uint16_t* s = cols + j;
            const __m128i lo = _mm_add_epi16(_mm_add_epi16(load(s), load(s + 1)), load(s + 2));
            const __m128i hi = _mm_add_epi16(_mm_add_epi16(load(s + 8), load(s + 9)), load(s + 10));
            store(out + x + j, _mm_packus_epi16(_mm_mulhi_epu16(lo, k), _mm_mulhi_epu16(hi, k)));
        });
    });
    return true;
}

bool neonSse2(const uint8_t* up, const uint8_t* mid, const uint8_t* down, const uint32_t* colour,
              uint8_t* out, int w) {
    if (w - 2 < 16) return false;
    uint8_t range[kChunk];
    forChunks(w, 16, [&](int x, int n) {
        forBlocks(0, n, 16, [&](int j) {
            __m128i mx, mn;
            block3x3(up, mid, down, x + j, mx, mn);
            store(range + j, _mm_sub_epi8(mx, mn));
        });
        uint8_t* f = out + 4 * x;
        for (int j = 0; j < n; ++j) putColour(f + 4 * j, colour[range[j]]);
    });
    return true;
}
#endif  // __SSE2__

#if defined(MORVANE_AVX2_PATH)
// ---- 32 pixels at a time (AVX2) ---------------------------------------------------------

#define MORVANE_AVX2 __attribute__((target("avx2")))

MORVANE_AVX2 inline __m256i load32(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
MORVANE_AVX2 inline __m256i load32(const uint16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
MORVANE_AVX2 inline void store32(uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
MORVANE_AVX2 inline void store32(uint16_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
MORVANE_AVX2 inline __m256i broadcast16(const uint8_t* p) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Two registers of 16-bit lanes 0..255 for bytes 0..15 and 16..31 back into 32 bytes.
MORVANE_AVX2 inline __m256i narrow(__m256i lo, __m256i hi) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
}

// Pencil grey of 8 pixels in 32-bit lanes: B + 2G and R + 0A in 16-bit halves, then their
// sum.
MORVANE_AVX2 inline __m256i grey8(const uint8_t* p) {
    const __m256i weights = _mm256_set1_epi32(0x00010201);
    return _mm256_srli_epi32(
        _mm256_madd_epi16(_mm256_maddubs_epi16(load32(p), weights), _mm256_set1_epi16(1)), 2);
}

MORVANE_AVX2 bool greyAvx2(const uint8_t* bgra, uint8_t* grey, int n) {
    if (n < 32) return false;
    // Two levels of packs leave the dwords of pixels 0-3, 8-11, 16-19, 24-27 in the lower
    // lane and 4-7, 12-15, 20-23, 28-31 in the upper one.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    forBlocks(0, n, 32, [&](int x) MORVANE_AVX2 {
        const uint8_t* p = bgra + 4 * x;
        const __m256i a = _mm256_packs_epi32(grey8(p), grey8(p + 32));
        const __m256i b = _mm256_packs_epi32(grey8(p + 64), grey8(p + 96));
        store32(grey + x, _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), order));
    });
    return true;
}

// floor(sqrt(g)) of 32 bytes by three 16-entry lookups: below 16 directly; from 16 on the
// root at the start of g's block of 16, plus one where g has passed the next square (the
// root grows by at most one within a block from 16 on).
struct RootTables {
    uint8_t low[16], next[16], last[16];
};
constexpr int smallRoot(int v) {
    int r = 0;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}
constexpr RootTables makeRootTables() {
    RootTables t{};
    for (int i = 0; i < 16; ++i) {
        const int r = smallRoot(16 * i);
        t.low[i] = static_cast<uint8_t>(smallRoot(i));
        t.next[i] = static_cast<uint8_t>(r + 1);
        t.last[i] =
            static_cast<uint8_t>(std::min((r + 1) * (r + 1) - 1, 255));  // last g with root r
    }
    return t;
}
constexpr RootTables kRoots = makeRootTables();

MORVANE_AVX2 inline __m256i isqrt8x(__m256i g) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i block = _mm256_and_si256(_mm256_srli_epi16(g, 4), _mm256_set1_epi8(15));
    // next - 1 where g <= last (the mask is -1), else next.
    const __m256i notPast = _mm256_cmpeq_epi8(
        _mm256_subs_epu8(g, _mm256_shuffle_epi8(broadcast16(kRoots.last), block)), z);
    const __m256i upper =
        _mm256_add_epi8(_mm256_shuffle_epi8(broadcast16(kRoots.next), block), notPast);
    const __m256i lower = _mm256_shuffle_epi8(broadcast16(kRoots.low), g);
    return _mm256_blendv_epi8(upper, lower, _mm256_cmpeq_epi8(block, z));
}

// Soft light of 16 greys in 16-bit lanes; upperF = 256 (16 r - g).
MORVANE_AVX2 inline __m256i soft16x(__m256i g, __m256i b, __m256i upperF) {
    const __m256i lowerF = _mm256_mullo_epi16(g, _mm256_sub_epi16(_mm256_set1_epi16(255), g));
    const __m256i f =
        _mm256_blendv_epi8(lowerF, upperF, _mm256_cmpgt_epi16(b, _mm256_set1_epi16(127)));
    const __m256i b2 = _mm256_sub_epi16(_mm256_add_epi16(b, b), _mm256_set1_epi16(256));
    return _mm256_add_epi16(g, _mm256_mulhi_epi16(f, b2));
}

MORVANE_AVX2 inline void block3x3x(const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                                   int x, __m256i& mx, __m256i& mn) {
    __m256i hi[3], lo[3];
    for (int i = 0; i < 3; ++i) {
        const __m256i a = load32(up + x - 1 + i), b = load32(mid + x - 1 + i),
                      c = load32(down + x - 1 + i);
        hi[i] = _mm256_max_epu8(_mm256_max_epu8(a, b), c);
        lo[i] = _mm256_min_epu8(_mm256_min_epu8(a, b), c);
    }
    mx = _mm256_max_epu8(_mm256_max_epu8(hi[0], hi[1]), hi[2]);
    mn = _mm256_min_epu8(_mm256_min_epu8(lo[0], lo[1]), lo[2]);
}

MORVANE_AVX2 inline __m256i max3x3x(const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                                    int x) {
    __m256i m = _mm256_setzero_si256();
    for (int i = 0; i < 3; ++i)
        m = _mm256_max_epu8(
            m, _mm256_max_epu8(_mm256_max_epu8(load32(up + x - 1 + i), load32(mid + x - 1 + i)),
                               load32(down + x - 1 + i)));
    return m;
}

// min(256 v / m, 255) of 16 lanes v (0..255) and m (1..255) in 16-bit lanes, in two
// registers of 32-bit lanes: those of 16-bit lanes 0-3 | 8-11, then 4-7 | 12-15.
MORVANE_AVX2 inline void quotient32x(__m256i v, __m256i m, __m256i& lo, __m256i& hi) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i a = _mm256_slli_epi16(v, 8);
    const __m256i c255 = _mm256_set1_epi32(255);
    lo = _mm256_min_epu32(
        _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_unpacklo_epi16(a, z)),
                                          _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(m, z)))),
        c255);
    hi = _mm256_min_epu32(
        _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_unpackhi_epi16(a, z)),
                                          _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(m, z)))),
        c255);
}

MORVANE_AVX2 bool classicAvx2(const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                              const uint8_t* pic, uint8_t* out, int w) {
    if (w - 2 < 32) return false;
    const __m256i z = _mm256_setzero_si256();
    const __m256i low = _mm256_set1_epi32(0xFF);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // Byte 0 of each dword into bytes 0..2, byte 3 cleared (the alpha comes from the frame).
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1,
                                            0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1);
    // The lane order of the work: the picture's blue bytes come out of the packs with
    // pixels 0-3 and 8-11 in the lower half of the first register, 4-7 and 12-15 in its upper
    // half, and 16-19 and 24-27, 20-23 and 28-31 in the second. The frame's bytes take the
    // same order when their dwords are permuted to pixels 0-3, 8-11, 16-19, 24-27 | 4-7,
    // 12-15, 20-23, 28-31 and widened within lanes; widened once more, within lanes again,
    // the 32-bit quotients are pixels 0-7, 8-15, 16-23 and 24-31 in order.
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    forBlocks(1, w - 1, 32, [&](int x) MORVANE_AVX2 {
        const __m256i m = _mm256_permutevar8x32_epi32(max3x3x(up, mid, down, x), order);
        // Where the maximum is 0, the grey 0 is taken as 255: its soft light is then at
        // least 240, and over the maximum taken as 1 it gives the dodge 255, as m = 0 does.
        const __m256i g8 = _mm256_or_si256(_mm256_permutevar8x32_epi32(load32(mid + x), order),
                                           _mm256_cmpeq_epi8(m, z));
        const __m256i m1 = _mm256_max_epu8(m, _mm256_set1_epi8(1));
        const uint8_t* p = pic + 4 * x;
        const __m256i b0 = _mm256_packs_epi32(_mm256_and_si256(load32(p), low),
                                              _mm256_and_si256(load32(p + 32), low));
        const __m256i b1 = _mm256_packs_epi32(_mm256_and_si256(load32(p + 64), low),
                                              _mm256_and_si256(load32(p + 96), low));
        // 16 r - g in signed bytes (-15..64); as the high byte of a 16-bit lane it is
        // 256 (16 r - g).
        const __m256i slope = _mm256_sub_epi8(_mm256_slli_epi16(isqrt8x(g8), 4), g8);
        __m256i q[4];
        quotient32x(soft16x(_mm256_unpacklo_epi8(g8, z), b0, _mm256_unpacklo_epi8(z, slope)),
                    _mm256_unpacklo_epi8(m1, z), q[0], q[1]);
        quotient32x(soft16x(_mm256_unpackhi_epi8(g8, z), b1, _mm256_unpackhi_epi8(z, slope)),
                    _mm256_unpackhi_epi8(m1, z), q[2], q[3]);
        uint8_t* f = out + 4 * x;
        for (int k = 0; k < 4; ++k)
            store32(f + 32 * k, _mm256_blendv_epi8(_mm256_shuffle_epi8(q[k], spread),
                                                   load32(f + 32 * k), alpha));
    });
    return true;
}

MORVANE_AVX2 inline __m256i wide16(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

MORVANE_AVX2 bool meanAvx2(const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out,
                           int w) {
    if (w - 2 < 32) return false;
    const __m256i k = _mm256_set1_epi16(kNinth);
    uint16_t cols[kChunk + 2];
    forChunks(w, 32, [&](int x, int n) MORVANE_AVX2 {
        // cols[i] is the sum of column x - 1 + i.
        const int c = x - 1;
        forBlocks(0, n + 2, 16, [&](int i) MORVANE_AVX2 {
            store32(cols + i,
                    _mm256_add_epi16(_mm256_add_epi16(wide16(up + c + i), wide16(mid + c + i)),
                                     wide16(down + c + i)));
        });
        forBlocks(0, n, 32, [&](int j) MORVANE_AVX2 {
            const uint16_t* s = cols + j;
            const __m256i lo =
                _mm256_add_epi16(_mm256_add_epi16(load32(s), load32(s + 1)), load32(s + 2));
            const __m256i hi =
                _mm256_add_epi16(_mm256_add_epi16(load32(s + 16), load32(s + 17)), load32(s + 18));
            store32(out + x + j, narrow(_mm256_mulhi_epu16(lo, k), _mm256_mulhi_epu16(hi, k)));
        });
    });
    return true;
}

// Entry i of a 64-entry byte table kept as four blocks of differences (NeonColours): a
// shuffle reads entry (index & 15) where the index is below 128 and gives 0 from 128 on,
// and i - 16 j wraps to 128 or more for i < 16 j, so for i in block j the exclusive or of
// the lookups telescopes to entry i & 15 of block j.
MORVANE_AVX2 inline __m256i lookup64(const __m256i* t, __m256i i0, __m256i i1, __m256i i2,
                                     __m256i i3) {
    return _mm256_xor_si256(
        _mm256_xor_si256(_mm256_shuffle_epi8(t[0], i0), _mm256_shuffle_epi8(t[1], i1)),
        _mm256_xor_si256(_mm256_shuffle_epi8(t[2], i2), _mm256_shuffle_epi8(t[3], i3)));
}

MORVANE_AVX2 bool neonAvx2(const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                           const NeonColours& colours, uint8_t* out, int w) {
    if (w - 2 < 32 || !colours.capped) return false;
    __m256i t[3][4];
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 4; ++j) t[c][j] = broadcast16(colours.blocks[c][j]);
    const __m256i cap = _mm256_set1_epi8(63), sixteen = _mm256_set1_epi8(16);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i z = _mm256_setzero_si256();
    forBlocks(1, w - 1, 32, [&](int x) MORVANE_AVX2 {
        __m256i mx, mn;
        block3x3x(up, mid, down, x, mx, mn);
        // Ranges from 63 on share one colour.
        const __m256i i0 = _mm256_min_epu8(_mm256_sub_epi8(mx, mn), cap);
        const __m256i i1 = _mm256_sub_epi8(i0, sixteen), i2 = _mm256_sub_epi8(i1, sixteen),
                      i3 = _mm256_sub_epi8(i2, sixteen);
        const __m256i b = lookup64(t[0], i0, i1, i2, i3);
        const __m256i g = lookup64(t[1], i0, i1, i2, i3);
        const __m256i r = lookup64(t[2], i0, i1, i2, i3);
        // B, G, R, 0 into pixels; the unpacks work within 128-bit lanes, so d0 holds pixels
        // 0-3 and 16-19, d1 4-7 and 20-23, d2 8-11 and 24-27, d3 12-15 and 28-31.
        const __m256i bgLo = _mm256_unpacklo_epi8(b, g), bgHi = _mm256_unpackhi_epi8(b, g);
        const __m256i rLo = _mm256_unpacklo_epi8(r, z), rHi = _mm256_unpackhi_epi8(r, z);
        const __m256i d0 = _mm256_unpacklo_epi16(bgLo, rLo), d1 = _mm256_unpackhi_epi16(bgLo, rLo);
        const __m256i d2 = _mm256_unpacklo_epi16(bgHi, rHi), d3 = _mm256_unpackhi_epi16(bgHi, rHi);
        const __m256i px[4] = {
            _mm256_permute2x128_si256(d0, d1, 0x20), _mm256_permute2x128_si256(d2, d3, 0x20),
            _mm256_permute2x128_si256(d0, d1, 0x31), _mm256_permute2x128_si256(d2, d3, 0x31)};
        uint8_t* f = out + 4 * x;
        for (int k = 0; k < 4; ++k)
            store32(f + 32 * k, _mm256_blendv_epi8(px[k], load32(f + 32 * k), alpha));
    });
    return true;
}
#endif  // MORVANE_AVX2_PATH

}  // namespace

void NeonColours::prepare() {
    capped = std::all_of(colour + 63, colour + 256, [&](uint32_t c) { return c == colour[63]; });
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 16; ++i) {
                const int e = 16 * j + i;
                const uint32_t prev = j > 0 ? colour[e - 16] : 0;
                blocks[c][j][i] = static_cast<uint8_t>((colour[e] ^ prev) >> (8 * c));
            }
}

void greyRow(const uint8_t* bgra, uint8_t* grey, int n, VectorPath path) {
    bool done = false;
#if defined(MORVANE_AVX2_PATH)
    if (path == VectorPath::Avx2) done = greyAvx2(bgra, grey, n);
#endif
#if defined(__SSE2__)
    if (!done && path != VectorPath::Plain) done = greySse2(bgra, grey, n);
#endif
    if (!done)
        for (int x = 0; x < n; ++x) grey[x] = pencilGrey(bgra + 4 * x);
}

void classicRow(const uint8_t* up, const uint8_t* mid, const uint8_t* down, const uint8_t* pic,
                uint8_t* out, int w, VectorPath path) {
    bool done = false;
#if defined(MORVANE_AVX2_PATH)
    if (path == VectorPath::Avx2) done = classicAvx2(up, mid, down, pic, out, w);
#endif
#if defined(__SSE2__)
    if (!done && path != VectorPath::Plain) done = classicSse2(up, mid, down, pic, out, w);
#endif
    if (!done) classicPlain(up, mid, down, pic, out, 1, w - 1);
}

void meanRow(const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out, int w,
             VectorPath path) {
    bool done = false;
#if defined(MORVANE_AVX2_PATH)
    if (path == VectorPath::Avx2) done = meanAvx2(up, mid, down, out, w);
#endif
#if defined(__SSE2__)
    if (!done && path != VectorPath::Plain) done = meanSse2(up, mid, down, out, w);
#endif
    if (!done) meanPlain(up, mid, down, out, 1, w - 1);
}

void neonRow(const uint8_t* up, const uint8_t* mid, const uint8_t* down, const NeonColours& colours,
             uint8_t* out, int w, VectorPath path) {
    bool done = false;
#if defined(MORVANE_AVX2_PATH)
    if (path == VectorPath::Avx2) done = neonAvx2(up, mid, down, colours, out, w);
#endif
#if defined(__SSE2__)
    if (!done && path != VectorPath::Plain) done = neonSse2(up, mid, down, colours.colour, out, w);
#endif
    if (!done) neonPlain(up, mid, down, colours.colour, out, 1, w - 1);
}

}  // namespace sketch
}  // namespace morvane
