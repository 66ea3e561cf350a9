// Shared pieces of the HDR looks: the frame check and a compact copy of the pixels.
#ifndef MORVANE_LOOKS_HDR_H
#define MORVANE_LOOKS_HDR_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/zeroed_buffer.h"
#include "looks/toolkit.h"

namespace morvane {
namespace looks {
namespace hdr {

// A record that cannot be read (null, negative size, no pixels, rows shorter than the
// width), a frame without pixels (width or height 0), or a frame to work on.
enum class Frame { Bad, Empty, Pixels };

inline Frame classify(const AME_IMAGE* img) {
    if (img == nullptr || img->width < 0 || img->height < 0) return Frame::Bad;
    if (img->width == 0 || img->height == 0) return Frame::Empty;
    if (img->bits == nullptr || static_cast<int64_t>(img->stride) < int64_t(img->width) * 4)
        return Frame::Bad;
    return Frame::Pixels;
}

// The frame's pixels, width * 4 bytes per row with no padding; null when the memory cannot
// be had.
inline ZeroedArray<uint8_t> copyPixels(AME_IMAGE* img) {
    const size_t rowBytes = static_cast<size_t>(img->width) * 4;
    auto copy = allocateBuffer<uint8_t>(rowBytes * static_cast<size_t>(img->height));
    if (copy == nullptr) return copy;
    for (int y = 0; y < img->height; ++y)
        std::memcpy(copy.get() + rowBytes * y, row(img, y), rowBytes);
    return copy;
}

// Puts a copy made by copyPixels back, for the paths that fail after writing the frame.
inline void restorePixels(AME_IMAGE* img, const uint8_t* copy) {
    const size_t rowBytes = static_cast<size_t>(img->width) * 4;
    for (int y = 0; y < img->height; ++y) std::memcpy(row(img, y), copy + rowBytes * y, rowBytes);
}

// Row forms of the toolkit's studio conversions (studioY, studioCb, studioCr, studioToRgb),
// equal to them pixel for pixel and written in 32-bit arithmetic so the compiler can
// vectorise them. The floor shifts add an offset of 2^30, a multiple of both divisors,
// that makes every sum non-negative before it is shifted.
constexpr int kRowChunk = 512;

// A pixel as one little-endian word: B in bits 0..7, alpha in bits 24..31.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the HDR row kernels read pixels as little-endian words"
#endif
inline uint32_t loadPixel(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// out[i] = studio luma of pixel i of px (B, G, R, A bytes), for n pixels.
inline void studioLumaRow(const uint8_t* px, int n, int32_t* out) {
    for (int i = 0; i < n; ++i) {
        const uint32_t v = loadPixel(px + 4 * i);
        const int32_t b = v & 255, g = (v >> 8) & 255, r = (v >> 16) & 255;
        out[i] = ((269480 * r + 528480 * g + 102760 * b) >> 20) + 16;
    }
}

// Rebuilds n pixels with the lumas y (each 0..511) and their own colour differences;
// alpha is kept.
inline void studioRebuildRow(uint8_t* px, const int32_t* y, int n) {
    constexpr int32_t kOff = int32_t(1) << 30;
    for (int i = 0; i < n; ++i) {
        // Whole pixels are read and written (alpha written back as it was) so the loop
        // runs over 32-bit lanes.
        const uint32_t v = loadPixel(px + 4 * i);
        const int32_t b = v & 255, g = (v >> 8) & 255, r = (v >> 16) & 255, l = y[i];
        const int32_t cb = ((460320 * b - 305140 * g - 155190 * r + kOff) >> 20) - (kOff >> 20);
        const int32_t cr = ((460320 * r - 385880 * g - 74450 * b + kOff) >> 20) - (kOff >> 20);
        const int32_t base = 305140 * l - 4882240 + kOff;
        const int32_t vr = ((base + 418380 * cr) >> 18) - (kOff >> 18);
        const int32_t vg = ((base - 213120 * cr - 102500 * cb) >> 18) - (kOff >> 18);
        const int32_t vb = ((base + 529010 * cb) >> 18) - (kOff >> 18);
        const uint32_t out = (v & 0xFF000000u) | (uint32_t(clampByte(vr)) << 16) |
                             (uint32_t(clampByte(vg)) << 8) | uint32_t(clampByte(vb));
        std::memcpy(px + 4 * i, &out, 4);
    }
}

// The art-border high-pass radius for a frame: from its shorter side m,
// min((m / 5 * 26 - 2496) / 422 + 6, 32) with divisions truncating toward zero.
int artBorderRadius(int width, int height);

// The S-curve the third art border applies to its input: a sine rise to 127 over 0..127,
// then 128 and up to 253 over 128..255.
void artBorderCurve(uint8_t* table);

}  // namespace hdr
}  // namespace looks
}  // namespace morvane

#endif
