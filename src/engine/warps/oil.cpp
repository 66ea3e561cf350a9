// Two oil-paint warps that no engine id runs: one by random displacement of whole pixels,
// one by the most frequent brightness level around each pixel (histogram oil paint).
#include <algorithm>
#include <cstring>

#include "engine/warps/stateful.h"
#include "engine/warps/view.h"
#include "framework/random.h"

namespace morvane {
namespace {

constexpr int kLevels = 175;

inline int clampTo(int64_t v, int hi) { return static_cast<int>(v < 0 ? 0 : v > hi ? hi : v); }

}  // namespace
}  // namespace morvane

extern "C" {

MORVANE_EXPORT int DoWarpOil(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    const int w = v.w, h = v.h;
    const int n = limit_min_max(inst->param1 / 5, 1, 20);
    unsigned o[64];
    for (unsigned& k : o) k = static_cast<unsigned>(nextRandom() % n);
    unsigned j = static_cast<unsigned>(nextRandom()) & 63u;
    // Each pixel's offset j picks the next one, a chain through the frame. Pixels of the
    // right and bottom strips look back instead of ahead; on frames too small for the
    // offsets the source is held inside the frame.
    for (int y = 0; y < h; ++y) {
        uint8_t* d = v.dstRow(y);
        const bool bottom = y >= h - n;
        for (int x = 0; x < w; ++x) {
            j = o[(static_cast<unsigned>(x) + static_cast<unsigned>(y) + j) & 63u];
            const int dj = static_cast<int>(j);
            const bool right = x >= w - n;
            const int sx = clampTo(static_cast<int64_t>(x) + (right ? -dj : dj), w - 1);
            const int sy = clampTo(static_cast<int64_t>(y) + (bottom ? -dj : dj), h - 1);
            std::memcpy(d + x * 4, v.srcRow(sy) + sx * 4, 4);
        }
    }
    return AME_OK;
}

MORVANE_EXPORT int DoWarpOil_B(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    const int w = v.w, h = v.h;
    auto* level = static_cast<uint8_t*>(GetInstMem(inst, w * h, AME_CHANGE_SIZE));
    if (level == nullptr) return AME_E_MEMORY;
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = v.srcRow(y);
        uint8_t* l = level + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = s + x * 4;
            l[x] = static_cast<uint8_t>(
                (((76 * p[2] + 150 * p[1] + 29 * p[0] + 255) >> 8) * kLevels) >> 8);
        }
    }
    const int64_t half = static_cast<int64_t>(w) * h / 307200 + 2;
    uint32_t count[kLevels];
    uint64_t sum[kLevels][3];
    for (int y = 0; y < h; ++y) {
        const int y0 = clampTo(y - half, h - 1), y1 = clampTo(y + half, h - 1);
        // Adds (+1) or removes (-1) one column of the window.
        auto column = [&](int64_t x, int sign) {
            if (x < 0 || x >= w) return;
            for (int yy = y0; yy <= y1; ++yy) {
                const uint8_t* p = v.srcRow(yy) + x * 4;
                const int b = level[static_cast<std::size_t>(yy) * w + x];
                count[b] += static_cast<uint32_t>(sign);
                for (int c = 0; c < 3; ++c)
                    sum[b][c] += static_cast<uint64_t>(static_cast<int64_t>(sign) * p[c]);
            }
        };
        std::memset(count, 0, sizeof count);
        std::memset(sum, 0, sizeof sum);
        for (int64_t x = 0; x <= std::min<int64_t>(half, w - 1); ++x) column(x, 1);
        uint8_t* d = v.dstRow(y);
        for (int x = 0; x < w; ++x) {
            if (x > 0) {
                column(x + half, 1);
                column(x - half - 1, -1);
            }
            int best = 0;
            for (int b = 1; b < kLevels; ++b)
                if (count[b] > count[best]) best = b;
            for (int c = 0; c < 3; ++c)
                d[x * 4 + c] = static_cast<uint8_t>(sum[best][c] / count[best]);
        }
    }
    return AME_OK;
}

}  // extern "C"
