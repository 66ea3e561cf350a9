// Shared pieces of the HDR looks: the frame check and a compact copy of the pixels.
#ifndef MORVANE_LOOKS_HDR_H
#define MORVANE_LOOKS_HDR_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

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
    if (img->bits == nullptr || static_cast<int64_t>(img->stride) < int64_t(img->width) * 4) return Frame::Bad;
    return Frame::Pixels;
}

// The frame's pixels, width * 4 bytes per row with no padding; null when the memory cannot
// be had.
inline std::unique_ptr<uint8_t[]> copyPixels(AME_IMAGE* img) {
    const size_t rowBytes = static_cast<size_t>(img->width) * 4;
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[rowBytes * static_cast<size_t>(img->height)]);
    if (copy == nullptr) return copy;
    for (int y = 0; y < img->height; ++y) std::memcpy(copy.get() + rowBytes * y, row(img, y), rowBytes);
    return copy;
}

// Puts a copy made by copyPixels back, for the paths that fail after writing the frame.
inline void restorePixels(AME_IMAGE* img, const uint8_t* copy) {
    const size_t rowBytes = static_cast<size_t>(img->width) * 4;
    for (int y = 0; y < img->height; ++y) std::memcpy(row(img, y), copy + rowBytes * y, rowBytes);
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
