// What every warp routine works on: the frame it writes and the copy of it that the
// dispatcher left in the image-copy buffer, both stepped by the frame's stride.
#ifndef MORVANE_ENGINE_WARPS_VIEW_H
#define MORVANE_ENGINE_WARPS_VIEW_H

#include <cstddef>
#include <cstdint>

#include "engine/core.h"

namespace morvane {

struct WarpView {
    uint8_t* dst;        // frame row 0
    uint8_t* src;        // copy row 0
    int w, h;
    std::size_t stride;  // bytes per row of both
    uint8_t* dstRow(int y) const { return dst + static_cast<std::size_t>(y) * stride; }
    uint8_t* srcRow(int y) const { return src + static_cast<std::size_t>(y) * stride; }
};

// Checks what a routine needs before it touches anything: an instance, a valid frame record
// and a copy buffer large enough for the frame (the routines are exported, so they may be
// reached without the dispatcher). Returns 0 and fills *v, or the status to return.
inline int openWarp(AME_IMAGE* frame, AME_INST* inst, WarpView* v) {
    if (inst == nullptr || inst->size != kAmeInstSize) return AME_E_INSTANCE;
    if (CheckAImage(frame) != AME_OK) return AME_E_IMAGE;
    if (inst->imgBuf.pointer == nullptr || inst->imgBuf.capacity < frame->dataSize)
        return AME_E_MEMORY;
    v->dst = frame->bits;
    v->src = static_cast<uint8_t*>(inst->imgBuf.pointer);
    v->w = frame->width;
    v->h = frame->height;
    v->stride = static_cast<std::size_t>(frame->stride);
    return AME_OK;
}

// Runs a 3 x 3 operator over the B, G and R bytes of every interior pixel (x in 1..w-2,
// y in 1..h-2), each channel on its own: op gets the nine bytes of the copy, row by row, and
// returns the frame's new byte. The frame's A bytes stay; frames of fewer than 3 rows or
// columns are left alone.
template <class Op>
inline void channelRow3x3(const uint8_t* __restrict a, const uint8_t* __restrict b,
                          const uint8_t* __restrict c, uint8_t* __restrict d, int w, Op op) {
    const int end = (w - 1) * 4;
    for (int i = 4; i < end; ++i) {
        const int v = op(a[i - 4], a[i], a[i + 4], b[i - 4], b[i], b[i + 4], c[i - 4], c[i],
                         c[i + 4]);
        d[i] = (i & 3) == 3 ? d[i] : static_cast<uint8_t>(v);
    }
}

template <class Op>
inline void channelInterior3x3(const WarpView& v, Op op) {
    for (int y = 1; y + 1 < v.h; ++y)
        channelRow3x3(v.srcRow(y - 1), v.srcRow(y), v.srcRow(y + 1), v.dstRow(y), v.w, op);
}

}  // namespace morvane

#endif
