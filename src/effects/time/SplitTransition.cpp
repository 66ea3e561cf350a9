#include "effects/time/SplitTransition.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace morvane {
namespace {

inline std::size_t rowBytes(int width) { return static_cast<std::size_t>(width) * 4; }

inline int evenDown(int v) { return v - (v & 1); }

// Saturating byte add of a pattern repeating every pixel: {0, 0, 20, 255} lifts red by 20
// and makes the pixel opaque (255 saturates alpha whatever it was). Sixteen bytes at a time
// so the compiler turns it into one vector saturating add.
void addPerPixel(const unsigned char* s, unsigned char* d, int pixels, const uint8_t pat[4]) {
    uint8_t wide[16];
    for (int i = 0; i < 16; ++i) wide[i] = pat[i & 3];
    const std::size_t bytes = static_cast<std::size_t>(pixels) * 4;
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        for (int k = 0; k < 16; ++k) {
            const unsigned v = static_cast<unsigned>(s[i + k]) + wide[k];
            d[i + k] = static_cast<unsigned char>(v > 255 ? 255 : v);
        }
    }
    for (; i < bytes; ++i) {
        const unsigned v = static_cast<unsigned>(s[i]) + wide[i & 15];
        d[i] = static_cast<unsigned char>(v > 255 ? 255 : v);
    }
}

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
        if (before != 0) std::memcpy(d, s, before);
        unsigned char* out = d + before;
        for (int k = 0; k < copies; ++k, out += strip) std::memcpy(out, s + centre, strip);
        if (after != 0) std::memcpy(out, s + (out - d), after);
    }
}

void writeRowStrips(const unsigned char* src, unsigned char* dst, int width, int height, int size,
                    int copies, int maxSize, bool fromTop) {
    const std::size_t stride = rowBytes(width);
    size = evenDown(std::max(0, std::min(size, maxSize)));
    const int covered = size * copies;
    const int first = fromTop ? 0 : height - covered;  // first row of the bands
    const int centre = (height - size) / 2;
    for (int y = 0; y < height; ++y) {
        const int from = (y >= first && y < first + covered) ? centre + (y - first) % size : y;
        std::memcpy(dst + stride * static_cast<std::size_t>(y),
                    src + stride * static_cast<std::size_t>(from), stride);
    }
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

    // Per-frame tables of the fade: plain[c] = c * t and tinted[c] = min(c * t + 20, 255),
    // both truncated, the same integers the per-pixel products give.
    uint8_t plain[256], tinted[256];
    if (fading) {
        for (int c = 0; c < 256; ++c) {
            plain[c] = static_cast<uint8_t>(static_cast<int>(c * t));
            tinted[c] = static_cast<uint8_t>(static_cast<int>(std::min(c * t + 20.0, 255.0)));
        }
    }
    static const uint8_t kRedTint[4] = {0, 0, 20, 255};
    static const uint8_t kGreenTint[4] = {0, 20, 0, 255};
    const int fadeFirst = rightHalf ? half : 0;  // the fading half's first column
    const int tintChannel = rightHalf ? 1 : 2;   // green on the right, red on the left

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
            for (int x = 0; x < half; ++x, fs += 4, fo += 4) {
                fo[0] = plain[fs[0]];
                fo[1] = plain[fs[1]];
                fo[2] = plain[fs[2]];
                fo[tintChannel] = tinted[fs[tintChannel]];
                fo[3] = 255;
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
