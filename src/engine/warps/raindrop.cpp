// Rain drops on water (id 1036): two height maps in the work memory, the current one and
// the previous one, swap roles on every frame. Drops are stamped into the current map as
// round dips, one wave step turns the previous map into the next, and the frame shows the
// copy displaced by the slope of the new map.
#include <algorithm>
#include <cstring>

#include "engine/warps/stateful.h"
#include "engine/warps/view.h"
#include "framework/random.h"

namespace morvane {
namespace {

// Sets every cell of the drop's disc to -depth; drops whose square leaves the map, or
// whose radius is not positive, leave it alone.
void stampDrop(int64_t cx, int64_t cy, int64_t r, int depth, int w, int h, int32_t* map) {
    if (cx - r < 0 || cx + r > w || cy - r < 0 || cy + r > h || r <= 0) return;
    const int64_t r2 = r * r;
    for (int64_t y = cy - r; y < cy + r; ++y) {
        int32_t* row = map + y * w;
        const int64_t dy2 = (y - cy) * (y - cy);
        for (int64_t x = cx - r; x < cx + r; ++x)
            if ((x - cx) * (x - cx) + dy2 < r2) row[x] = -depth;
    }
}

// floor((a + b + c + d) / 2) - v in 32-bit two's complement: the halves are summed with
// wrapping unsigned arithmetic, which gives the exact value wherever it fits an int and a
// defined one where the sum of four heights would overflow.
inline int32_t waveValue(int32_t a, int32_t b, int32_t c, int32_t d, int32_t v) {
    const uint32_t halves = static_cast<uint32_t>(asr(a, 1)) + static_cast<uint32_t>(asr(b, 1)) +
                            static_cast<uint32_t>(asr(c, 1)) + static_cast<uint32_t>(asr(d, 1));
    const uint32_t odd = static_cast<uint32_t>((a & 1) + (b & 1) + (c & 1) + (d & 1)) >> 1;
    const uint32_t s = halves + odd - static_cast<uint32_t>(v);
    int32_t n;
    std::memcpy(&n, &s, 4);
    return n - asr(n, 5);  // same sign, smaller magnitude: no overflow
}

}  // namespace
}  // namespace morvane

extern "C" {

MORVANE_EXPORT int DropRain(int cx, int cy, int radius, int depth, int width, int height,
                            int* map) {
    const int64_t x = cx, y = cy, r = radius;
    if (x - r < 0 || x + r > width || y - r < 0 || y + r > height) return AME_E_UNHANDLED;
    if (radius <= 0) return AME_OK;
    if (map == nullptr) return AME_E_UNHANDLED;
    morvane::stampDrop(x, y, r, depth, width, height, map);
    return AME_OK;
}

MORVANE_EXPORT int DoWarpRainDrop(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    const int w = v.w, h = v.h;
    const int s = limit_min_max(inst->param2, 1, 100);
    const int p = limit_min_max(inst->param1, 0, 100);
    const unsigned rnd = static_cast<unsigned>(nextRandom());
    const int64_t cells = static_cast<int64_t>(w) * h;
    const int bytes = mapBytes(cells, 2);
    auto* maps =
        bytes < 0 ? nullptr : static_cast<int32_t*>(GetInstMem(inst, bytes, AME_CHANGE_SIZE));
    if (maps == nullptr) return AME_E_MEMORY;
    const int k = inst->stateIndex;
    int32_t* u = k != 0 ? maps + cells : maps;
    int32_t* prev = k != 0 ? maps : maps + cells;
    inst->stateIndex = k != 0 ? 0 : 1;

    const int64_t side = std::max(w, h);
    unsigned base = rnd & 0x1FFu;
    if (inst->changeBits & AME_CHANGE_SIZE) {
        std::memset(maps, 0, static_cast<std::size_t>(cells) * 2 * sizeof(int32_t));
        for (unsigned i = 0; i < 20; ++i) {
            const uint8_t* q = rand_byte + base + 4 * i;
            stampDrop((q[0] * static_cast<int64_t>(w)) >> 7, (q[1] * static_cast<int64_t>(h)) >> 7,
                      (q[2] * (side >> 3)) >> 8, (q[3] * 1000) >> 8, w, h, u);
        }
        inst->changeBits &= ~AME_CHANGE_SIZE;
        base += 80;
    }
    const int64_t reach = s * (side >> 5) / 100;
    for (unsigned i = 0; i < 2; ++i) {
        const uint8_t* q = rand_byte + base + 4 * i;
        stampDrop((q[0] * static_cast<int64_t>(w)) >> 7, (q[1] * static_cast<int64_t>(h)) >> 7,
                  (q[2] * reach) >> 8, (q[3] * (p + 80)) >> 8, w, h, u);
    }

    // One wave step over every cell but the first and last row. Left and right neighbours
    // run across row ends in the flat array, as the water has always moved.
    if (h >= 3) {
        const int64_t end = (h - 1) * static_cast<int64_t>(w);
        for (int64_t i = w; i < end; ++i)
            prev[i] = waveValue(u[i + 1], u[i - 1], u[i - w], u[i + w], prev[i]);
    }

    // The copy displaced by the new map's slope; rows 0 and h-1 are not written.
    for (int y = 1; y + 1 < h; ++y) {
        const int32_t* m = prev + static_cast<int64_t>(y) * w;
        uint8_t* d = v.dstRow(y);
        for (int x = 0; x < w; ++x) {
            const int64_t sx = static_cast<int64_t>(m[x - 1]) - m[x + 1] + x;
            const int64_t sy = static_cast<int64_t>(m[x - w]) - m[x + w] + y;
            if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                std::memcpy(d + x * 4, v.srcRow(static_cast<int>(sy)) + sx * 4, 4);
        }
    }
    return AME_OK;
}

}  // extern "C"
