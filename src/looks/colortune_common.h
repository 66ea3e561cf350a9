// Record checks and row access shared by the colour-tune looks.
#ifndef MORVANE_LOOKS_COLORTUNE_COMMON_H
#define MORVANE_LOOKS_COLORTUNE_COMMON_H

#include <cstddef>
#include <cstdint>

#include "engine/core.h"
#include "engine/merges/merges.h"

namespace morvane {
namespace colortune {

// Status of the arguments every look checks first: -4 for a null frame or instance, -5
// for a record that is not an instance, -3 for a frame record that cannot be read safely.
inline int checkFrameAndInstance(AME_IMAGE* img, AME_INST* inst) {
    if (img == nullptr || inst == nullptr) return AME_E_PARAM;
    if (inst->size != kAmeInstSize) return AME_E_INSTANCE;
    return CheckAImage(img);
}

// A readable picture record of exactly the frame's width and height.
inline bool sameSizePicture(const AME_IMAGE* img, AME_IMAGE* pic) {
    return pic != nullptr && CheckAImage(pic) == AME_OK && pic->width == img->width &&
           pic->height == img->height;
}

// A picture the merge family reads at the frame's pixel positions: a readable record of the
// frame's width and at least its height (only the frame's rows are read).
inline bool coveringPicture(const AME_IMAGE* img, AME_IMAGE* pic) {
    return mergePictureFits(img, pic);
}

inline uint8_t* row(AME_IMAGE* img, int y) {
    return img->bits + static_cast<std::ptrdiff_t>(y) * img->stride;
}

// Whether the rows can be handed to the primitives that take whole 32-bit pixels.
inline bool wordRows(const AME_IMAGE* img) {
    return (reinterpret_cast<std::uintptr_t>(img->bits) & 3u) == 0 && (img->stride & 3) == 0;
}

// Bytes of width * height pixels (at least 1x1 for a checked record).
inline int64_t pixelBytes(const AME_IMAGE* img) {
    return static_cast<int64_t>(img->width) * img->height * 4;
}

}  // namespace colortune
}  // namespace morvane

#endif
