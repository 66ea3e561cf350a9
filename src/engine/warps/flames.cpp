// Flames (id 1037): a heat map in the work memory, seeded with random hot spots along its
// first rows on every frame and smoothed three times, so the heat drifts away from the
// seeds and cools; the frame shows the copy blended with the palette colour of each cell.
#include <algorithm>
#include <cstring>

#include "engine/warps/stateful.h"
#include "engine/warps/view.h"
#include "framework/random.h"

namespace morvane {

const uint16_t table_frame[256] = {
#include "engine/warps/flame_palette.inc"
};

namespace {

// floor((a + b + c + d) / 4) without overflow for any four ints.
inline int32_t quarterSum(int32_t a, int32_t b, int32_t c, int32_t d) {
    return asr(a, 2) + asr(b, 2) + asr(c, 2) + asr(d, 2) +
           (((a & 3) + (b & 3) + (c & 3) + (d & 3)) >> 2);
}

// One smoothing pass: every cell from row 2 on becomes the mean of itself, the cell two
// rows up and the cells diagonally one row up, in increasing order and in place (so a cell
// reads neighbours already smoothed in this pass); then row 1 takes row 0's heat.
void smooth(int32_t* heat, int w, int h) {
    const int64_t count = static_cast<int64_t>(h - 2) * w;
    // Cell i + 2w reads cells written w - 1 and w + 1 steps before it: runs of up to w - 1
    // cells depend only on earlier runs and are computed apart from their stores.
    const int64_t run = std::max(1, w - 1);
    int32_t t[512];
    for (int64_t i0 = 0; i0 < count; i0 += std::min<int64_t>(run, 512)) {
        const int n = static_cast<int>(std::min<int64_t>({run, 512, count - i0}));
        const int32_t* a = heat + i0 + w + 1;
        const int32_t* b = heat + i0 + 2 * static_cast<int64_t>(w);
        const int32_t* c = heat + i0;
        const int32_t* e = heat + i0 + w - 1;
        for (int k = 0; k < n; ++k) t[k] = quarterSum(a[k], b[k], c[k], e[k]);
        std::memcpy(heat + i0 + 2 * static_cast<int64_t>(w), t, static_cast<std::size_t>(n) * 4);
    }
    for (int64_t j = 2 * static_cast<int64_t>(w); j > w; --j) heat[j] = heat[j - w];
}

}  // namespace
}  // namespace morvane

extern "C" {

MORVANE_EXPORT int DoWarpFlames(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    const int w = v.w, h = v.h;
    const int p = limit_min_max(inst->param1, 0, 100);
    const int64_t cells = static_cast<int64_t>(w) * h;
    const int bytes = mapBytes(cells, 1);
    // A map regrown for a larger frame holds no heat yet: it asks to be cleared as well.
    auto* heat =
        bytes < 0
            ? nullptr
            : static_cast<int32_t*>(GetInstMem(inst, bytes, AME_CHANGE_TABLES | AME_CHANGE_SIZE));
    if (heat == nullptr) return AME_E_MEMORY;
    if (inst->changeBits & AME_CHANGE_TABLES) {
        std::memset(heat, 0, static_cast<std::size_t>(cells) * sizeof(int32_t));
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }

    // Seeds: every third cell of the first rows, counted on across columns, gets a random
    // heat (0, or 258..510), copied into the two cells above it where they exist.
    const int rows = std::min(h, 5);
    int q = 0;
    RandomRun draws(static_cast<uint64_t>(w));
    for (int x = 0; x < w; ++x) {
        unsigned j = static_cast<unsigned>(draws.next()) & 0x1FFu;
        for (int y = 0; y < rows; ++y) {
            if (q == 0) {
                const int b = rand_byte[j++];
                const int32_t hot = b <= 128 ? 0 : 2 * b;
                for (int yy = std::max(0, y - 2); yy <= y; ++yy)
                    heat[static_cast<int64_t>(yy) * w + x] = hot;
            }
            q = q == 2 ? 0 : q + 1;
        }
    }
    if (2 * static_cast<int64_t>(w) < cells)
        for (int pass = 0; pass < 3; ++pass) smooth(heat, w, h);

    const int k = (p * 45 / 200) * 20;
    uint8_t alpha[256];
    for (int i = 0; i < 256; ++i)
        alpha[i] = static_cast<uint8_t>(std::min(table_frame[i] * k / 64453, 255));

    if (h < 2) return AME_OK;
    // Frame row y >= 1 shows map row y - 1 mirrored (flames from the top) or map row h - y
    // (flames rising from the bottom).
    const bool fromTop = inst->mode == 1;
    for (int y = 1; y < h; ++y) {
        const int32_t* cell = heat + static_cast<int64_t>(fromTop ? y - 1 : h - y) * w;
        const uint8_t* s = v.srcRow(y);
        uint8_t* d = v.dstRow(y);
        for (int x = 0; x < w; ++x) {
            const unsigned b = static_cast<unsigned>(cell[fromTop ? w - 1 - x : x]) & 0xFFu;
            if (b == 0) continue;
            const int c = table_frame[b];
            const int a = alpha[b], na = 256 - a;
            uint8_t* o = d + x * 4;
            const uint8_t* i = s + x * 4;
            o[2] = static_cast<uint8_t>((i[2] * na + (c >> 11) * 8 * a) >> 8);
            o[1] = static_cast<uint8_t>((((c >> 3) & 252) * a + i[1] * na) >> 8);
            o[0] = static_cast<uint8_t>(((c & 31) * 8 * a + i[0] * na) >> 8);
        }
    }
    return AME_OK;
}

}  // extern "C"
