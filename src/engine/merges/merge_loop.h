// Row walkers shared by the merge routines: B, G and R of every frame pixel are replaced by
// a function of the frame's and the picture's bytes of the same channel; A is kept.
#ifndef MORVANE_ENGINE_MERGES_MERGE_LOOP_H
#define MORVANE_ENGINE_MERGES_MERGE_LOOP_H

#include <cstddef>
#include <cstdint>

#include "engine/core.h"

namespace morvane {

inline uint8_t* mergeRow(AME_IMAGE* img, int y) {
    return img->bits + static_cast<std::ptrdiff_t>(y) * img->stride;
}
inline const uint8_t* mergeRow(const AME_IMAGE* img, int y) {
    return img->bits + static_cast<std::ptrdiff_t>(y) * img->stride;
}

// f <- op(f, p) for the colour bytes of one row of n bytes. The op runs on every byte and
// the alpha byte is then put back, a form the compiler turns into vector code (ops on
// uint8_t values keep the vector lanes narrow).
template <class Op>
inline void mergeBytes(uint8_t* __restrict f, const uint8_t* __restrict p, int n, Op op) {
    for (int i = 0; i < n; ++i) {
        const uint8_t r = op(f[i], p[i]);
        f[i] = ((i & 3) == 3) ? f[i] : r;
    }
}

// The same over the whole frame, rows stepped by each image's own stride.
template <class Op>
inline void mergeFrame(AME_IMAGE* frame, const AME_IMAGE* picture, Op op) {
    const int n = frame->width * 4;
    for (int y = 0; y < frame->height; ++y)
        mergeBytes(mergeRow(frame, y), mergeRow(picture, y), n, op);
}

// f <- table[f * 256 + p] for the colour bytes (a 256 x 256 blend table).
inline void mergeFrameTable(AME_IMAGE* frame, const AME_IMAGE* picture, const uint8_t* table) {
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            f[0] = table[f[0] << 8 | p[0]];
            f[1] = table[f[1] << 8 | p[1]];
            f[2] = table[f[2] << 8 | p[2]];
        }
    }
}

// Entry checks of the exported routines: -3 for a frame record the engine would refuse or a
// picture that does not fit it (see merges.h), else 0.
bool mergePictureFits(const AME_IMAGE* frame, const AME_IMAGE* picture);
inline int mergeCheckImages(AME_IMAGE* frame, const AME_IMAGE* picture) {
    if (CheckAImage(frame) != AME_OK) return AME_E_IMAGE;
    return mergePictureFits(frame, picture) ? AME_OK : AME_E_IMAGE;
}
inline bool mergeValidInstance(const AME_INST* inst) {
    return inst != nullptr && inst->size == kAmeInstSize;
}

}  // namespace morvane

#endif
