// What every warp routine works on: the frame it writes and the copy of it that the
// dispatcher left in the image-copy buffer, both stepped by the frame's stride.
#ifndef MORVANE_ENGINE_WARPS_VIEW_H
#define MORVANE_ENGINE_WARPS_VIEW_H

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "engine/core.h"

namespace morvane {

struct WarpView {
    uint8_t* dst;  // frame row 0
    uint8_t* src;  // copy row 0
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

// Bytes of a pixel word: the colour bytes B, G, R set, and all three at 1 (so v * ones
// puts a grey value v in B, G and R), whatever the byte order of a word.
inline uint32_t wordOf(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    const uint8_t bytes[4] = {b0, b1, b2, b3};
    uint32_t w;
    std::memcpy(&w, bytes, 4);
    return w;
}

// Rows are worked in chunks of this many bytes through a buffer on the stack: the operator
// runs over plain byte arrays (which vectorises), then a word pass puts B, G, R into the
// frame and keeps its A.
constexpr int kRowChunk = 2048;

// Writes B, G, R of n / 4 pixels from colour words in t (A bytes of t ignored).
inline void mergeColour(uint8_t* __restrict d, const uint8_t* __restrict t, int n) {
    const uint32_t colour = wordOf(255, 255, 255, 0);
    for (int k = 0; k < n; k += 4) {
        uint32_t tw, dw;
        std::memcpy(&tw, t + k, 4);
        std::memcpy(&dw, d + k, 4);
        dw = (dw & ~colour) | (tw & colour);
        std::memcpy(d + k, &dw, 4);
    }
}

// Passes the value of op through unchanged (see the row helpers).
struct KeepValue {
    uint8_t operator()(uint8_t value, uint8_t /*centre*/) const { return value; }
};

// Runs a 3 x 3 operator over the B, G and R bytes of every interior pixel (x in 1..w-2,
// y in 1..h-2), each channel on its own: op gets the nine bytes of the copy, row by row, and
// returns a byte; post(that byte, centre byte) gives the frame's new byte. op runs over a
// whole chunk first so that it vectorises; post holds what does not (table lookups). The
// frame's A bytes stay; frames of fewer than 3 rows or columns are left alone.
template <class Op, class Post = KeepValue>
inline void channelRow3x3(const uint8_t* __restrict a, const uint8_t* __restrict b,
                          const uint8_t* __restrict c, uint8_t* __restrict d, int w, Op op,
                          Post post = Post()) {
    uint8_t t[kRowChunk];
    const int end = (w - 1) * 4;
    for (int i0 = 4; i0 < end; i0 += kRowChunk) {
        const int n = end - i0 < kRowChunk ? end - i0 : kRowChunk;
        // One pointer per window position (rather than offsets from three), which some
        // compilers need to see the loads as plain streams.
        const uint8_t *a0 = a + i0 - 4, *a1 = a + i0, *a2 = a + i0 + 4;
        const uint8_t *b0 = b + i0 - 4, *b1 = b + i0, *b2 = b + i0 + 4;
        const uint8_t *c0 = c + i0 - 4, *c1 = c + i0, *c2 = c + i0 + 4;
        const uint8_t* pb = b1;
        for (int k = 0; k < n; ++k)
            t[k] = static_cast<uint8_t>(
                op(a0[k], a1[k], a2[k], b0[k], b1[k], b2[k], c0[k], c1[k], c2[k]));
        // Chunks start on a pixel, so k % 4 is the channel; A bytes are not merged.
        if (!std::is_same<Post, KeepValue>::value)
            for (int k = 0; k < n; k += 4) {
                t[k] = post(t[k], pb[k]);
                t[k + 1] = post(t[k + 1], pb[k + 1]);
                t[k + 2] = post(t[k + 2], pb[k + 2]);
            }
        mergeColour(d + i0, t, n);
    }
}

template <class Op, class Post = KeepValue>
inline void channelInterior3x3(const WarpView& v, Op op, Post post = Post()) {
    for (int y = 1; y + 1 < v.h; ++y)
        channelRow3x3(v.srcRow(y - 1), v.srcRow(y), v.srcRow(y + 1), v.dstRow(y), v.w, op, post);
}

// The largest of nine bytes, and of the eight around the centre.
inline uint8_t max9(uint8_t p00, uint8_t p01, uint8_t p02, uint8_t p10, uint8_t p11, uint8_t p12,
                    uint8_t p20, uint8_t p21, uint8_t p22) {
    const uint8_t a = std::max(std::max(p00, p01), std::max(p02, p10));
    const uint8_t b = std::max(std::max(p12, p20), std::max(p21, p22));
    return std::max(std::max(a, b), p11);
}

}  // namespace morvane

#endif
