// Shared pieces of the skin and beauty looks.
#ifndef MORVANE_LOOKS_SKIN_H
#define MORVANE_LOOKS_SKIN_H

#include <cstddef>
#include <cstdint>

#include "looks/toolkit.h"

namespace morvane {
namespace looks {

// What a skin look does with its frame record: run, return 0 at once (no rows or
// columns), or refuse (-1: no record, no pixels, or rows shorter than their pixels).
enum class SkinFrame { Run, Empty, Refused };

inline SkinFrame checkSkinFrame(const AME_IMAGE* img) {
    if (img == nullptr) return SkinFrame::Refused;
    if (img->height < 1 || img->width < 1) return SkinFrame::Empty;
    if (img->bits == nullptr || img->stride < img->width * 4) return SkinFrame::Refused;
    return SkinFrame::Run;
}

// The status a skin look answers for its frame record before any work, and whether it goes
// on to run: kNoFrame when refused, kOk with *run false for an empty frame, kOk with *run
// true otherwise.
inline int skinFrameStatus(const AME_IMAGE* img, bool* run) {
    const SkinFrame frame = checkSkinFrame(img);
    *run = frame == SkinFrame::Run;
    return frame == SkinFrame::Refused ? kNoFrame : kOk;
}

// Bytes of the frame's pixels without row padding.
inline size_t packedBytes(const AME_IMAGE* img) {
    return static_cast<size_t>(img->width) * 4 * static_cast<size_t>(img->height);
}

// Bytes from the first row to the end of the last row's pixels.
inline size_t spanBytes(const AME_IMAGE* img) {
    return static_cast<size_t>(img->stride) * static_cast<size_t>(img->height - 1) +
           static_cast<size_t>(img->width) * 4;
}

// Luma of the skin looks, 0..255.
inline int skinLuma(int r, int g, int b) { return (76 * r + 150 * g + 29 * b + 255) >> 8; }

inline int screenByte(int a, int b) { return 255 - (((255 - a) * (255 - b)) >> 8); }

// Overlay of base x with blend m (keyed on the base).
inline int overlayByte(int x, int m) {
    return x < 128 ? (x * m) >> 7 : 255 - (((255 - x) * (255 - m)) >> 7);
}

// Overlay of base x with blend m, keyed on the blend.
inline int overlayOnBlend(int x, int m) {
    return m < 128 ? (x * m) >> 7 : 255 - (((255 - x) * (255 - m)) >> 7);
}

// The better-skin look's brightening curve: every entry at least its index.
extern const uint8_t BetterSkinCurve[256];

// Radius of the soft-focus blur for a frame of dataSize bytes.
inline int fuzzyRadius(int32_t dataSize) { return static_cast<int>(floorShift(dataSize, 21)) + 4; }

}  // namespace looks
}  // namespace morvane

#endif
