// The flip effect: whole pixels (alpha with them) change places; nothing is blended.
#include "effects/geometry/FlippoFilter.h"

#include <cstddef>
#include <cstring>

#include "framework/params.h"
#include "framework/vector_path.h"
#include "framework/zeroed_buffer.h"

#if defined(MORVANE_AVX2_PATH)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane {

namespace {

// dst row = src row read from its last pixel to its first, one pixel at a time.
void reverseRowPlain(const unsigned char* src, unsigned char* dst, int w) {
    for (int x = 0; x < w; ++x) {
        std::memcpy(dst + 4 * static_cast<std::size_t>(x),
                    src + 4 * static_cast<std::size_t>(w - 1 - x), 4);
    }
}

// The vector loops read the source row forwards and write the destination row from its end
// backwards: a frame is far larger than the nearest caches, and the processor fetches ahead
// best along a forward read (with Y set, the whole destination is then written backwards).
// Stores are plain: with both frames in the shared cache, as they stay from frame to frame,
// streaming stores to memory measured slower.
#if defined(__SSE2__)
void reverseRowSse2(const unsigned char* src, unsigned char* dst, int w) {
    unsigned char* end = dst + 4 * static_cast<std::size_t>(w);
    std::size_t x = 0;
    for (; x + 8 <= static_cast<std::size_t>(w); x += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 4 * x - 16), _mm_shuffle_epi32(a, 0x1B));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 4 * x - 32), _mm_shuffle_epi32(b, 0x1B));
    }
    for (; x < static_cast<std::size_t>(w); ++x) std::memcpy(end - 4 * x - 4, src + 4 * x, 4);
}
#endif

#if defined(MORVANE_AVX2_PATH)
__attribute__((target("avx2"))) void reverseRowAvx2(const unsigned char* src, unsigned char* dst,
                                                    int w) {
    unsigned char* end = dst + 4 * static_cast<std::size_t>(w);
    const __m256i reversed = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    std::size_t x = 0;
    for (; x + 16 <= static_cast<std::size_t>(w); x += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * x + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 4 * x - 32),
                            _mm256_permutevar8x32_epi32(a, reversed));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 4 * x - 64),
                            _mm256_permutevar8x32_epi32(b, reversed));
    }
    // Clear the upper register halves before baseline code runs again; the compiler does
    // not always do so at a tail call.
    _mm256_zeroupper();
    for (; x < static_cast<std::size_t>(w); ++x) std::memcpy(end - 4 * x - 4, src + 4 * x, 4);
}
#endif

void reverseRow(const unsigned char* src, unsigned char* dst, int w, VectorPath path) {
#if defined(MORVANE_AVX2_PATH)
    if (path == VectorPath::Avx2) {
        reverseRowAvx2(src, dst, w);
        return;
    }
#endif
#if defined(__SSE2__)
    if (path == VectorPath::Sse2) {
        reverseRowSse2(src, dst, w);
        return;
    }
#endif
    (void)path;
    reverseRowPlain(src, dst, w);
}

}  // namespace

// Each frame's switches are kept; they are reported back as 1 when set, else 0.
const ParamTable<CFlippoFilter>& CFlippoFilter::parameters() {
    static const ParamTable<CFlippoFilter> table = {
        {{L"X", MORVANE_PARAM_SWITCH, 0, 1, 1},
         [](CFlippoFilter& c, double v) { c.m_nX = toInt(v); },
         [](const CFlippoFilter& c) { return c.m_nX != 0 ? 1.0 : 0.0; }},
        {{L"Y", MORVANE_PARAM_SWITCH, 0, 1, 1},
         [](CFlippoFilter& c, double v) { c.m_nY = toInt(v); },
         [](const CFlippoFilter& c) { return c.m_nY != 0 ? 1.0 : 0.0; }},
    };
    return table;
}

void CFlippoFilter::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(w);
    if (m_nX == 0 && m_nY == 0) {
        copyFrameBytes(src, dst, frameByteCount(w, h));
        return;
    }
    // Source rows are read in order, with Y set landing from the last row up, for the reason
    // the row reversal reads forwards. src and dst are separate frames.
    const VectorPath path = vectorPath();
    for (int y = 0; y < h; ++y) {
        const int to = m_nY != 0 ? h - 1 - y : y;
        const unsigned char* in = src + static_cast<std::size_t>(y) * rowBytes;
        unsigned char* out = dst + static_cast<std::size_t>(to) * rowBytes;
        if (m_nX != 0) {
            reverseRow(in, out, w, path);
        } else {
            std::memcpy(out, in, rowBytes);
        }
    }
}

}  // namespace morvane
