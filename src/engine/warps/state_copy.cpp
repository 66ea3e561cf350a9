// The state copy between two instances of an animated warp: the destination takes the
// source's height or heat map, resampled bilinearly in fixed point to its own size, and
// goes on animating from there on its next frame.
#include <algorithm>
#include <vector>

#include "engine/warps/stateful.h"

namespace morvane {
namespace {

// The source's map (its first, for the rain drops) at its last frame size, or null when the
// work memory does not hold one of that size.
const int32_t* sourceMap(const AME_INST* src) {
    if (src->width < 1 || src->height < 1 || src->memBuf.pointer == nullptr) return nullptr;
    const int bytes = mapBytes(static_cast<int64_t>(src->width) * src->height, 1);
    if (bytes < 0 || src->memBuf.capacity < bytes) return nullptr;
    return static_cast<const int32_t*>(src->memBuf.pointer);
}

// Bilinear resampling of a sw x sh map to dw x dh, weights in 1/256. The right and bottom
// taps carry weight 0 on the source's last column and row (and on a source one cell wide or
// high); they are read from the last cell instead of past it.
void resample(const int32_t* s, int sw, int sh, int32_t* d, int dw, int dh) {
    const int64_t xs = (static_cast<int64_t>(sw - 1) << 16) / dw;
    const int64_t ys = (static_cast<int64_t>(sh - 1) << 16) / dh;
    for (int j = 0; j < dh; ++j) {
        const int64_t vv = j * ys;
        const int64_t y0 = vv >> 16, y1 = std::min<int64_t>(y0 + 1, sh - 1);
        const int64_t fy = (vv >> 8) & 255;
        const int32_t* r0 = s + y0 * sw;
        const int32_t* r1 = s + y1 * sw;
        int32_t* out = d + static_cast<int64_t>(j) * dw;
        for (int i = 0; i < dw; ++i) {
            const int64_t uu = i * xs;
            const int64_t x0 = uu >> 16, x1 = std::min<int64_t>(x0 + 1, sw - 1);
            const int64_t fx = (uu >> 8) & 255;
            const int64_t fxy = (fx * fy) >> 8;
            const int64_t sum = r0[x0] * (256 - fx - fy + fxy) + r0[x1] * (fx - fxy) +
                                r1[x0] * (fy - fxy) + r1[x1] * fxy;
            // An arithmetic shift of the weighted sum; the weights sum to 256, so it fits.
            out[i] = static_cast<int32_t>(sum >= 0 ? sum >> 8 : ~(~sum >> 8));
        }
    }
}

// Resamples src's map into maps of dst's work memory (dst's width x height cells each).
int copyMaps(AME_INST* src, AME_INST* dst, int maps) {
    if (src == nullptr || dst == nullptr || src->size != kAmeInstSize || dst->size != kAmeInstSize)
        return AME_E_INSTANCE;
    // The source is checked first, so that a failed copy leaves dst's memory as it was.
    const int32_t* s = sourceMap(src);
    if (s == nullptr || dst->width < 1 || dst->height < 1) return AME_E_MEMORY;
    const int sw = src->width, sh = src->height;
    // A map shared with dst (an instance copied onto itself at a new size) is resampled
    // from a copy, since dst's work memory may be regrown or overwritten under it.
    std::vector<int32_t> own;
    if (s == dst->memBuf.pointer) {
        try {
            own.assign(s, s + static_cast<int64_t>(sw) * sh);
        } catch (...) {
            return AME_E_MEMORY;
        }
        s = own.data();
    }
    const int64_t cells = static_cast<int64_t>(dst->width) * dst->height;
    const int bytes = mapBytes(cells, maps);
    auto* d = bytes < 0 ? nullptr : static_cast<int32_t*>(GetInstMem(dst, bytes, 0));
    if (d == nullptr) return AME_E_MEMORY;
    for (int m = 0; m < maps; ++m) resample(s, sw, sh, d + m * cells, dst->width, dst->height);
    return AME_OK;
}

}  // namespace
}  // namespace morvane

extern "C" {

MORVANE_EXPORT int CopyWarpRainDrop(AME_INST* src, AME_INST* dst) {
    return morvane::copyMaps(src, dst, 2);
}

MORVANE_EXPORT int CopyWarpFrames(AME_INST* src, AME_INST* dst) {
    return morvane::copyMaps(src, dst, 1);
}

MORVANE_EXPORT int CopyWarpEffect(AME_INST* src, AME_INST* dst, int width, int height) {
    if (src == nullptr || dst == nullptr || src->size != kAmeInstSize || dst->size != kAmeInstSize)
        return AME_E_INSTANCE;
    int (*resampler)(AME_INST*, AME_INST*) = nullptr;
    int32_t consumed = 0;
    if (src->engineId == 1037) {
        resampler = CopyWarpFrames;
        consumed = AME_CHANGE_TABLES;
    } else if (src->engineId == 1036) {
        resampler = CopyWarpRainDrop;
        consumed = AME_CHANGE_SIZE;
    } else {
        return AME_E_UNHANDLED;
    }
    // An instance copied onto itself keeps its old size as the source's.
    AME_INST before = *src;
    dst->width = width;
    dst->height = height;
    const int status = resampler(src == dst ? &before : src, dst);
    // Only a copied state is kept: after a failed copy dst starts afresh as it would have.
    if (status == AME_OK) dst->changeBits &= ~consumed;
    return status;
}

}  // extern "C"
