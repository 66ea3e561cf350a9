// Oil paint by random neighbours, sharpen and 3 x 3 blur: each frame pixel is rebuilt from
// its neighbourhood in the copy.
#include <algorithm>
#include <cstring>

#include "engine/warps/view.h"
#include "engine/warps/warps.h"
#include "framework/random.h"

namespace morvane {
namespace {

// Pixels the oil paint's chain is walked at a time.
constexpr int kOilSteps = 8;

struct OilSteps {
    int8_t dy[kOilSteps], dx[kOilSteps];  // the offsets of the step's pixels
    uint16_t next;                        // the state after the step
};

}  // namespace
}  // namespace morvane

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
    // from n mod 64 and j alone: state s = (n mod 64) * span + j + r. The chain along a
    // row is walked kOilSteps pixels at a time: from each state, the offsets (dy, dx) of
    // the next kOilSteps pixels and the state after them, so that only one lookup per
    // step waits for the one before.
    const int span = 2 * r;
    const int states = 64 * span;
    int8_t pairDy[64 * 20], pairDx[64 * 20];
    for (int m = 0; m < 64; ++m)
        for (int jj = -r; jj < r; ++jj) {
            const int dy = o[static_cast<unsigned>(jj + m) & 63u];
            pairDy[m * span + jj + r] = static_cast<int8_t>(dy);
            pairDx[m * span + jj + r] = static_cast<int8_t>(o[static_cast<unsigned>(m + dy) & 63u]);
        }
    auto next = [&](int state) {
        const int m = state / span;
        return ((m + 1) & 63) * span + pairDx[state] + r;
    };
    if (v.w <= 2 * r || v.h <= 2 * r) return AME_OK;
    OilSteps walk[64 * 20];
    for (int s0 = 0; s0 < states; ++s0) {
        int s = s0;
        for (int i = 0; i < kOilSteps; ++i) {
            walk[s0].dy[i] = pairDy[s];
            walk[s0].dx[i] = pairDx[s];
            s = next(s);
        }
        walk[s0].next = static_cast<uint16_t>(s);
    }
    // Bytes from a row of the copy to the row dy further down, for dy in -r..r-1.
    ptrdiff_t rowStep[20];
    for (int dy = -r; dy < r; ++dy)
        rowStep[dy + r] = static_cast<ptrdiff_t>(dy) * static_cast<ptrdiff_t>(v.stride);
    const ptrdiff_t* down = rowStep + r;
    for (int y = r; y < v.h - r; ++y) {
        uint8_t* d = v.dstRow(y);
        const uint8_t* row = v.srcRow(y);
        int x = r;
        const int end = v.w - r;
        // The index runs on from pixel to pixel and row to row, modulo 64.
        if (j < -r || j >= r) {
            // Only the frame's first pixel: j is still the start index.
            const unsigned n = static_cast<unsigned>(x + y);
            const int dy = o[(static_cast<unsigned>(j) + n) & 63u];
            const int dx = o[(n + static_cast<unsigned>(dy)) & 63u];
            j = dx;
            std::memcpy(d + x * 4, v.srcRow(y + dy) + (x + dx) * 4, 4);
            if (++x >= end) continue;
        }
        int s = static_cast<int>(static_cast<unsigned>(x + y) & 63u) * span + j + r;
        for (; x + kOilSteps <= end; x += kOilSteps) {
            const OilSteps& k = walk[s];
            for (int i = 0; i < kOilSteps; ++i)
                std::memcpy(d + 4 * (x + i), row + down[k.dy[i]] + 4 * (x + i + k.dx[i]), 4);
            s = k.next;
        }
        for (; x < end; ++x) {
            std::memcpy(d + x * 4, v.srcRow(y + pairDy[s]) + (x + pairDx[s]) * 4, 4);
            s = next(s);
        }
        j = s % span - r;
    }
    return AME_OK;
}

MORVANE_EXPORT int DoWarpSharpen(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    // In 16 bits: the sums stay within -2040..2295.
    channelInterior3x3(
        v,
        [](uint8_t p00, uint8_t p01, uint8_t p02, uint8_t p10, uint8_t p11, uint8_t p12,
           uint8_t p20, uint8_t p21, uint8_t p22) -> uint8_t {
            const int16_t around =
                static_cast<int16_t>(p00 + p01 + p02 + p10 + p12 + p20 + p21 + p22);
            const int16_t s = static_cast<int16_t>(static_cast<int16_t>(9 * p11) - around);
            return static_cast<uint8_t>(std::min<int16_t>(std::max<int16_t>(s, 0), 255));
        });
    return AME_OK;
}

MORVANE_EXPORT int DoWarpBlur(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    channelInterior3x3(v,
                       [](uint8_t p00, uint8_t p01, uint8_t p02, uint8_t p10, uint8_t p11,
                          uint8_t p12, uint8_t p20, uint8_t p21, uint8_t p22) -> uint8_t {
                           const uint16_t sum = static_cast<uint16_t>(
                               (p00 + p02 + p20 + p22) + 2 * (p01 + p10 + p12 + p21) + 4 * p11);
                           return static_cast<uint8_t>(sum >> 4);
                       });
    return AME_OK;
}

}  // extern "C"
