#include "effects/time/SplitTransition.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane {
namespace {

inline std::size_t rowBytes(int width) { return static_cast<std::size_t>(width) * 4; }

inline int evenDown(int v) { return v - (v & 1); }

// Copies a run of bytes within a row in 16-byte pieces. Row pieces are short and often sit
// at the same offset within a page in the source and destination, where the library memcpy's
// string-move path slows down many times over; plain vector moves do not.
inline void copyRun(unsigned char* d, const unsigned char* s, std::size_t n) {
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) std::memcpy(d + i, s + i, 64);
    for (; i + 16 <= n; i += 16) std::memcpy(d + i, s + i, 16);
    for (; i < n; ++i) d[i] = s[i];
}

// The four bytes of a per-pixel pattern as a little-endian pixel word.
inline uint32_t patternWord(const uint8_t pat[4]) {
    return uint32_t(pat[0]) | uint32_t(pat[1]) << 8 | uint32_t(pat[2]) << 16 |
           uint32_t(pat[3]) << 24;
}

// Saturating byte add of a pattern repeating every pixel: {0, 0, 20, 255} lifts red by 20
// and makes the pixel opaque (255 saturates alpha whatever it was).
void addPerPixel(const unsigned char* s, unsigned char* d, int pixels, const uint8_t pat[4]) {
    const std::size_t bytes = static_cast<std::size_t>(pixels) * 4;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i add = _mm_set1_epi32(static_cast<int>(patternWord(pat)));
    for (; i + 16 <= bytes; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(v, add));
    }
#endif
    for (; i < bytes; ++i) {
        const unsigned v = static_cast<unsigned>(s[i]) + pat[i & 3];
        d[i] = static_cast<unsigned char>(v > 255 ? 255 : v);
    }
}

#if defined(__SSE2__)
constexpr bool kVectorFade = true;

// Scales the pixels' bytes by k / 65536 (truncating) and adds the tint pattern with
// saturation, four pixels at a time; returns how many pixels it wrote (a multiple of four).
int fadeByMultiply(const unsigned char* s, unsigned char* d, int pixels, uint32_t k,
                   const uint8_t pat[4]) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i mul = _mm_set1_epi16(static_cast<short>(static_cast<uint16_t>(k)));
    const __m128i add = _mm_set1_epi32(static_cast<int>(patternWord(pat)));
    int x = 0;
    for (; x + 4 <= pixels; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + std::size_t(x) * 4));
        const __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(v, zero), mul);
        const __m128i hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(v, zero), mul);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + std::size_t(x) * 4),
                         _mm_adds_epu8(_mm_packus_epi16(lo, hi), add));
    }
    return x;
}
#else
constexpr bool kVectorFade = false;
int fadeByMultiply(const unsigned char*, unsigned char*, int, uint32_t, const uint8_t*) {
    return 0;
}
#endif

}  // namespace

MovePhase movePhase(int f, int n) {
    const int s = (n < 100) ? 12 : 25;
    MovePhase ph{MovePhase::Source, 0.0f};
    if (n < 4 * s || f < s) return ph;
    if (f < 2 * s) {
        ph.kind = MovePhase::Growing;
        ph.progress = static_cast<float>(static_cast<double>(f - s) / s);
    } else if (f < n - 2 * s) {
        ph.kind = MovePhase::Holding;
    } else if (f < n - s) {
        ph.kind = MovePhase::Shrinking;
        // (f - n) + 2s: the same value as f + 2s - n without overflowing near INT_MAX.
        ph.progress = static_cast<float>(static_cast<double>((f - n) + 2 * s) / s);
    }
    return ph;
}

void writeColumnStrips(const unsigned char* src, unsigned char* dst, int width, int height,
                       int size, int copies, int maxSize, bool fromRight) {
    const std::size_t stride = rowBytes(width);
    // Float rounding of very wide frames may give a size past the largest that fits.
    size = evenDown(std::max(0, std::min(size, maxSize)));
    if (size == 0) {
        std::memcpy(dst, src, stride * static_cast<std::size_t>(height));
        return;
    }
    const int covered = size * copies;
    const int first = fromRight ? width - covered : 0;  // first column of the strips
    const std::size_t strip = static_cast<std::size_t>(size) * 4;
    const std::size_t centre = static_cast<std::size_t>((width - size) / 2) * 4;
    const std::size_t before = static_cast<std::size_t>(first) * 4;
    const std::size_t after = static_cast<std::size_t>(width - first - covered) * 4;
    // Each destination byte is written once: the uncovered columns from the source row,
    // then the copies of its centre strip.
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = src + stride * static_cast<std::size_t>(y);
        unsigned char* d = dst + stride * static_cast<std::size_t>(y);
        copyRun(d, s, before);
        unsigned char* out = d + before;
        for (int k = 0; k < copies; ++k, out += strip) copyRun(out, s + centre, strip);
        copyRun(out, s + (out - d), after);
    }
}

void writeRowStrips(const unsigned char* src, unsigned char* dst, int width, int height, int size,
                    int copies, int maxSize, bool fromTop) {
    const std::size_t stride = rowBytes(width);
    size = evenDown(std::max(0, std::min(size, maxSize)));
    const int covered = size * copies;
    const int first = fromTop ? 0 : height - covered;  // first row of the bands
    const std::size_t band = stride * static_cast<std::size_t>(size);
    const unsigned char* centre = src + stride * static_cast<std::size_t>((height - size) / 2);
    // Rows are contiguous: the rows outside the bands and each band are one block copy each.
    const std::size_t head = stride * static_cast<std::size_t>(first);
    const std::size_t tail = stride * static_cast<std::size_t>(height - first - covered);
    std::memcpy(dst, src, head);
    for (int k = 0; k < copies; ++k) std::memcpy(dst + head + band * k, centre, band);
    std::memcpy(dst + head + band * copies, src + head + band * copies, tail);
}

void writeSplitFadeIn(const unsigned char* src, unsigned char* dst, int width, int height, int f,
                      int n, bool rightHalf) {
    const std::size_t stride = rowBytes(width);
    if (n <= 0 || f < 0) {
        std::memcpy(dst, src, stride * static_cast<std::size_t>(height));
        return;
    }
    const int half = width / 2;
    const double t = static_cast<double>(f) / std::min(n, 50);
    const bool fading = t <= 1.0 && width >= 2;

    // Per-frame tables of the fade, one per channel and already in place in the pixel word:
    // c * t truncated, and min(c * t + 20, 255) truncated for the half's tinted channel (red
    // on the left, green on the right). The same integers the per-pixel products give. Pixel
    // words are read little-endian: B is the low byte.
    uint32_t tableB[256], tableG[256], tableR[256];
    if (fading) {
        for (int c = 0; c < 256; ++c) {
            const uint32_t plain = static_cast<uint32_t>(static_cast<int>(c * t));
            const uint32_t tinted =
                static_cast<uint32_t>(static_cast<int>(std::min(c * t + 20.0, 255.0)));
            tableB[c] = plain;
            tableG[c] = (rightHalf ? tinted : plain) << 8;
            tableR[c] = (rightHalf ? plain : tinted) << 16;
        }
    }
    // The fade as one vector multiply: for t = f / m below 1, (c * k) >> 16 with
    // k = floor(65536 f / m) + 1 is floor(c f / m) for every byte c. The double products
    // truncate to the same integers for most f and m but not all (0.7 is stored below 7/10,
    // so 90 * 0.7 truncates to 62), so the multiply is used only for the frames where it
    // matches the tables at every c; the rest go through the tables.
    const int m = std::min(n, 50);
    const uint32_t k = (fading && f < m) ? static_cast<uint32_t>((uint64_t(f) << 16) / m) + 1 : 0;
    bool byMultiply = kVectorFade && fading && f < m;
    for (int c = 0; byMultiply && c < 256; ++c) {
        const uint32_t scaled = (uint32_t(c) * k) >> 16;
        const uint32_t tinted = std::min(scaled + 20u, 255u);
        byMultiply = tableB[c] == scaled && tableG[c] == (rightHalf ? tinted : scaled) << 8 &&
                     tableR[c] == (rightHalf ? scaled : tinted) << 16;
    }
    static const uint8_t kRedTint[4] = {0, 0, 20, 255};
    static const uint8_t kGreenTint[4] = {0, 20, 0, 255};
    const int fadeFirst = rightHalf ? half : 0;  // the fading half's first column

    const int d = static_cast<int>(width * 5.0 / 640.0);
    const int divFirst = (width - d) / 2;
    const int divEnd = (width + d) / 2;

    for (int y = 0; y < height; ++y) {
        const unsigned char* s = src + stride * static_cast<std::size_t>(y);
        unsigned char* o = dst + stride * static_cast<std::size_t>(y);
        if (!fading) {
            addPerPixel(s, o, half, kRedTint);
            addPerPixel(s + rowBytes(half), o + rowBytes(half), width - half, kGreenTint);
        } else {
            // The fading half is written from the tables alone; the rest gets its tint. On
            // the right, an odd width leaves one last column outside both halves' W / 2.
            if (rightHalf) {
                addPerPixel(s, o, half, kRedTint);
                addPerPixel(s + rowBytes(2 * half), o + rowBytes(2 * half), width - 2 * half,
                            kGreenTint);
            } else {
                addPerPixel(s + rowBytes(half), o + rowBytes(half), width - half, kGreenTint);
            }
            const unsigned char* fs = s + rowBytes(fadeFirst);
            unsigned char* fo = o + rowBytes(fadeFirst);
            int x =
                byMultiply ? fadeByMultiply(fs, fo, half, k, rightHalf ? kGreenTint : kRedTint) : 0;
            for (; x < half; ++x) {
                uint32_t px;
                std::memcpy(&px, fs + std::size_t(x) * 4, 4);
                px = tableB[px & 0xFF] | tableG[(px >> 8) & 0xFF] | tableR[(px >> 16) & 0xFF] |
                     0xFF000000u;
                std::memcpy(fo + std::size_t(x) * 4, &px, 4);
            }
        }
        for (int x = divFirst; x < divEnd; ++x) {
            unsigned char* p = o + static_cast<std::size_t>(x) * 4;
            p[0] = p[1] = p[2] = 0;
            p[3] = 255;
        }
    }
}

}  // namespace morvane
