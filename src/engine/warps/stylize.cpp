// Oil paint by random neighbours, sharpen and 3 x 3 blur: each frame pixel is rebuilt from
// its neighbourhood in the copy.
#include <algorithm>
#include <cstring>

#include "engine/warps/view.h"
#include "engine/warps/warps.h"
#include "framework/random.h"

extern "C" {

MORVANE_EXPORT int DoWarpOil_A(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    const int r = std::max(1, limit_min_max(inst->param1 / 5, 1, 20) / 2);
    // 64 offsets in -r..r-1 and a start index, drawn anew on every frame.
    int o[64];
    for (int& k : o) k = nextRandom() % (2 * r) - r;
    int j = nextRandom() & 63;
    // Each pixel's offsets depend on the previous pixel's dx, a chain through the whole
    // frame. Once j is an offset (every pixel after the first), the pair (dy, dx) follows
    // from n mod 64 and j alone: one lookup per pixel in place of two dependent ones.
    const int span = 2 * r;
    int8_t pairDy[64 * 20], pairDx[64 * 20];
    for (int m = 0; m < 64; ++m)
        for (int jj = -r; jj < r; ++jj) {
            const int dy = o[static_cast<unsigned>(jj + m) & 63u];
            pairDy[m * span + jj + r] = static_cast<int8_t>(dy);
            pairDx[m * span + jj + r] = static_cast<int8_t>(o[static_cast<unsigned>(m + dy) & 63u]);
        }
    for (int y = r; y < v.h - r; ++y) {
        uint8_t* d = v.dstRow(y);
        for (int x = r; x < v.w - r; ++x) {
            // The index runs on from pixel to pixel and row to row, modulo 64.
            const unsigned n = static_cast<unsigned>(x + y);
            int dy, dx;
            if (j >= -r && j < r) {
                const int at = static_cast<int>(n & 63u) * span + j + r;
                dy = pairDy[at];
                dx = pairDx[at];
            } else {
                dy = o[(static_cast<unsigned>(j) + n) & 63u];
                dx = o[(n + static_cast<unsigned>(dy)) & 63u];
            }
            j = dx;
            std::memcpy(d + x * 4, v.srcRow(y + dy) + (x + dx) * 4, 4);
        }
    }
    return AME_OK;
}

MORVANE_EXPORT int DoWarpSharpen(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    // In 16 bits: the sums stay within -2040..2295.
    channelInterior3x3(v, [](uint8_t p00, uint8_t p01, uint8_t p02, uint8_t p10, uint8_t p11,
                             uint8_t p12, uint8_t p20, uint8_t p21, uint8_t p22) -> uint8_t {
        const int16_t around = static_cast<int16_t>(p00 + p01 + p02 + p10 + p12 + p20 + p21 + p22);
        const int16_t s = static_cast<int16_t>(static_cast<int16_t>(9 * p11) - around);
        return static_cast<uint8_t>(std::min<int16_t>(std::max<int16_t>(s, 0), 255));
    });
    return AME_OK;
}

MORVANE_EXPORT int DoWarpBlur(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    channelInterior3x3(v, [](uint8_t p00, uint8_t p01, uint8_t p02, uint8_t p10, uint8_t p11,
                             uint8_t p12, uint8_t p20, uint8_t p21, uint8_t p22) -> uint8_t {
        const uint16_t sum = static_cast<uint16_t>((p00 + p02 + p20 + p22) +
                                                   2 * (p01 + p10 + p12 + p21) + 4 * p11);
        return static_cast<uint8_t>(sum >> 4);
    });
    return AME_OK;
}

}  // extern "C"
