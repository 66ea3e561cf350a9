// The vector form of a byte table shared by B, G and R (see word_tables.h).
//
// A byte v = 128 h + 16 j + i (h the top bit, j the row within its half, i the low four
// bits) is looked up in both halves at once. For half 0 the index x_k = v - 16 k (8-bit,
// wrapping) of step k has its top bit clear exactly when j >= k for bytes of that half, so
// the byte shuffle of steps[0][k] by x_k gives steps[0][k][i] for k <= j and 0 for k > j
// (a shuffle index with its top bit set gives 0); the XOR over k = 0 .. 7 is then row j of
// half 0, that is t[v]. Half 1 does the same with v XOR 128; the top bit of v picks which
// of the two results a byte takes.
#include "primitives/word_tables.h"

#if defined(MORVANE_AVX2_PATH)
#include <immintrin.h>
#endif

namespace morvane {
namespace {

#if defined(MORVANE_AVX2_PATH)
__attribute__((target("avx2"))) int channelTableAvx2(uint8_t* p, int n, const ChannelTable& t) {
    __m256i steps[2][8];
    for (int h = 0; h < 2; ++h)
        for (int k = 0; k < 8; ++k)
            steps[h][k] = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.steps[h][k])));
    const __m256i sixteen = _mm256_set1_epi8(16);
    const __m256i top = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i* q = reinterpret_cast<__m256i*>(p + 4 * x);
        const __m256i v = _mm256_loadu_si256(q);
        __m256i low = v, high = _mm256_xor_si256(v, top);
        __m256i fromLow = _mm256_shuffle_epi8(steps[0][0], low);
        __m256i fromHigh = _mm256_shuffle_epi8(steps[1][0], high);
        for (int k = 1; k < 8; ++k) {
            low = _mm256_sub_epi8(low, sixteen);
            high = _mm256_sub_epi8(high, sixteen);
            fromLow = _mm256_xor_si256(fromLow, _mm256_shuffle_epi8(steps[0][k], low));
            fromHigh = _mm256_xor_si256(fromHigh, _mm256_shuffle_epi8(steps[1][k], high));
        }
        // The half by the top bit of each byte, then alpha back from the pixel.
        const __m256i mapped = _mm256_blendv_epi8(fromLow, fromHigh, v);
        _mm256_storeu_si256(q, _mm256_blendv_epi8(mapped, v, alpha));
    }
    return x;
}
#endif

}  // namespace

void applyChannelTable(uint8_t* p, int n, const ChannelTable& t, VectorPath path) {
    int x = 0;
#if defined(MORVANE_AVX2_PATH)
    if (path == VectorPath::Avx2) x = channelTableAvx2(p, n, t);
#else
    (void)path;
#endif
    applyWordTables(p + 4 * x, n - x, t.words);
}

}  // namespace morvane
