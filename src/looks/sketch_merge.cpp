// Two pencil-sketch merges of the frame with a picture:
// - classic: the pencil grey dodged by its own 3 x 3 maximum after a soft light with the
//   picture's blue byte, inside a white border;
// - canvas: the picture screened with the frame's luminance, faded to the plain picture away
//   from the centre by a radial mask that is built once per frame size and kept in the
//   instance's image-copy buffer.
// Both take the picture at the frame's pixel positions, each image's rows by its own stride.
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/merges/merge_loop.h"
#include "looks/sketch_common.h"
#include "looks/sketch_rows.h"
#include "morvane/looks.h"

namespace {

using namespace morvane;
using namespace morvane::sketch;

// The canvas keeps, at the start of its work memory, the frame geometry its mask was built
// for, then the ramp. A mask is reused only for the same geometry, so a direct caller that
// changes the frame size or stride without change bit 32 gets a rebuild, never a mask read
// past its buffer or laid out for other rows.
struct CanvasHeader {
    int32_t width, height, stride, valid;
};
constexpr int kRampOne = 1 << 20;
constexpr uint8_t kMaskFull = 240;
static_assert(kMaskFull * int64_t(kRampOne) <= INT_MAX, "the mask product fits 32 bits");

// Whether the rows of the picture and of the frame overlap in memory.
bool sharesMemory(const AME_IMAGE* img, const AME_IMAGE* ovl) {
    auto extent = [](const AME_IMAGE* i) {
        return static_cast<std::size_t>(i->stride) * (i->height - 1) +
               static_cast<std::size_t>(i->width) * 4;
    };
    const auto a = reinterpret_cast<std::uintptr_t>(img->bits);
    const auto b = reinterpret_cast<std::uintptr_t>(ovl->bits);
    return a < b + extent(ovl) && b < a + extent(img);
}

std::size_t maskExtent(const AME_IMAGE* img) {
    return static_cast<std::size_t>(img->stride) * (img->height - 1) +
           static_cast<std::size_t>(img->width) * 4;
}

bool maskUsable(const AME_IMAGE* img, const AME_INST* inst) {
    if (inst->memBuf.pointer == nullptr || inst->memBuf.capacity < int(sizeof(CanvasHeader)))
        return false;
    if (inst->imgBuf.pointer == nullptr ||
        static_cast<std::size_t>(inst->imgBuf.capacity) < maskExtent(img))
        return false;
    CanvasHeader h;
    std::memcpy(&h, inst->memBuf.pointer, sizeof h);
    return h.valid == 1 && h.width == img->width && h.height == img->height &&
           h.stride == img->stride;
}

// Builds the mask into byte 0 of every pixel slot of the image-copy buffer: 240 near the
// centre, a raised-sine fade, 0 far out.
int buildCanvasMask(AME_IMAGE* img, AME_INST* inst) {
    auto* mask = static_cast<uint8_t*>(GetInstImg(inst, img->dataSize));
    if (mask == nullptr) return AME_E_MEMORY;
    std::memset(mask, kMaskFull, static_cast<std::size_t>(inst->imgBuf.capacity));

    const int w = img->width, h = img->height;
    const int64_t cx = w / 2, cy = h / 2, dx = w - 1 - cx, dy = h - 1 - cy;
    const int64_t d2 = std::max(cx * cx + cy * cy, dx * dx + dy * dy);
    const float radius = static_cast<float>(static_cast<int64_t>(std::sqrt(double(d2))));
    const int n = static_cast<int>(0.5 * radius);

    // The header is always there, so the request is never for 0 bytes (a tiny frame has no
    // ramp at all).
    const int64_t memBytes = int64_t(sizeof(CanvasHeader)) + int64_t(n) * 4;
    if (memBytes > INT_MAX) return AME_E_MEMORY;
    auto* mem = static_cast<uint8_t*>(GetInstMem(inst, int(memBytes), AME_CHANGE_SIZE));
    if (mem == nullptr) return AME_E_MEMORY;
    int32_t* ramp = reinterpret_cast<int32_t*>(mem + sizeof(CanvasHeader));
    for (int i = 0; i < n; ++i) {
        const float a = (float(i) / float(n) - 0.5f) * 3.1415925f;
        const float s = static_cast<float>(std::sin(double(a)));
        ramp[i] = static_cast<int32_t>((double(s) + 1.0) * 0.5 * 1048576.0);
    }

    const int inner = static_cast<int>(double(radius) * 0.2);
    const int outer = n + inner;
    for (int y = 0; y < h; ++y) {
        uint8_t* m = mask + static_cast<std::size_t>(y) * img->stride;
        const int64_t ry = y - cy;
        for (int x = 0; x < w; ++x) {
            const int64_t rx = x - cx;
            const int d = static_cast<int>(std::sqrt(double(rx * rx + ry * ry)));
            // inner < d < outer puts outer - d in 1..n - 1.
            if (d >= outer)
                m[4 * x] = 0;
            else if (d > inner)
                m[4 * x] = static_cast<uint8_t>((kMaskFull * ramp[outer - d]) >> 20);
        }
    }
    const CanvasHeader header{w, h, img->stride, 1};
    std::memcpy(mem, &header, sizeof header);
    inst->changeBits &= ~AME_CHANGE_SIZE;
    return AME_OK;
}

}  // namespace

extern "C" {

MORVANE_EXPORT int DoMergeSketch_Classic(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    const int check = mergeCheckImages(img, ovl);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    // The grey plane of width x height bytes fits the buffer of the frame's data size.
    auto* grey = static_cast<uint8_t*>(GetInstImg(inst, img->dataSize));
    if (grey == nullptr) return AME_E_MEMORY;

    const int w = img->width, h = img->height;
    // Row by row: the grey of row y + 1 is taken just before row y is written, so it always
    // reads rows of the frame that are still unchanged.
    const VectorPath path = vectorPath();
    auto greyOf = [&](int y) {
        greyRow(frameRow(img, y), grey + static_cast<std::size_t>(y) * w, w, path);
    };
    // The vector loops read the picture a block of pixels ahead of the frame bytes they
    // write; a picture that shares memory with the frame takes the plain loop, which reads
    // each picture byte just before writing that pixel, as it always has.
    const VectorPath rowPath = sharesMemory(img, ovl) ? VectorPath::Plain : path;
    for (int y = 0; y < std::min(h, 2); ++y) greyOf(y);
    for (int y = 1; y < h - 1; ++y) {
        greyOf(y + 1);
        const uint8_t* mid = grey + static_cast<std::size_t>(y) * w;
        classicRow(mid - w, mid, mid + w, mergeRow(ovl, y), frameRow(img, y), w, rowPath);
    }
    whitenBorder(img);
    return AME_OK;
}

MORVANE_EXPORT int DoMergeSketch_Canvas(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    const int check = mergeCheckImages(img, ovl);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    if ((inst->changeBits & AME_CHANGE_SIZE) != 0 || !maskUsable(img, inst)) {
        const int status = buildCanvasMask(img, inst);
        if (status != AME_OK) return status;
    }
    const auto* mask = static_cast<const uint8_t*>(inst->imgBuf.pointer);

    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* f = frameRow(img, y);
        const uint8_t* p = mergeRow(ovl, y);
        const uint8_t* m = mask + static_cast<std::size_t>(y) * img->stride;
        for (int x = 0; x < w; ++x, f += 4, p += 4, m += 4) {
            const int inv = 255 - luminance(f);
            const int k = m[0];
            for (int c = 0; c < 3; ++c) {
                const int o = p[c];
                const int s = 255 - (((255 - o) * inv) >> 8);
                f[c] = static_cast<uint8_t>(o + (((s - o) * k) >> 8));
            }
        }
    }
    return AME_OK;
}

}  // extern "C"
