// Edge and pencil looks: grey edge sketch, coloured neon edges, grey pencil sketch, colour
// sketch and colour pencil. Their tables live in the instance's work memory and are rebuilt
// when change bit 1 asks for it (a freshly grown work memory sets that bit).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/warps/view.h"
#include "engine/warps/warps.h"

namespace morvane {
namespace {

constexpr int kEdgeTableBytes = 1536;   // E(i) = min(|i|, 255) at entry 768 + i
constexpr int kReciprocalBytes = 1024;  // 256 ints
constexpr int kPencilBytes = 256 + 256 * 16;

// The work memory of a table routine, with its table rebuilt when change bit 1 is set.
template <class Fill>
void* tableMemory(AME_INST* inst, int bytes, Fill fill) {
    void* mem = GetInstMem(inst, bytes, AME_CHANGE_TABLES);
    if (mem == nullptr) return nullptr;
    if (inst->changeBits & AME_CHANGE_TABLES) {
        fill(mem);
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    return mem;
}

// The edge table. The Sobel gradients reach +-1020, past the table's +-767, so the loops
// compute its value min(|g|, 255) directly rather than index it; the table is still the
// instance's work memory and is kept as such.
void* edgeTable(AME_INST* inst) {
    return tableMemory(inst, kEdgeTableBytes, [](void* mem) {
        auto* e = static_cast<uint8_t*>(mem);
        for (int k = 0; k < kEdgeTableBytes; ++k)
            e[k] = static_cast<uint8_t>(std::min(std::abs(k - 768), 255));
    });
}

// Reciprocals 2^24 / (i + bias), entry 0 = 0.
int32_t* reciprocalTable(AME_INST* inst, int bias) {
    return static_cast<int32_t*>(tableMemory(inst, kReciprocalBytes, [bias](void* mem) {
        auto* r = static_cast<int32_t*>(mem);
        r[0] = 0;
        for (int i = 1; i < 256; ++i) r[i] = (1 << 24) / (i + bias);
    }));
}

// Root table s[i] = trunc(sqrt(i + 1)), then the lightening table L[D][k] in rows of 16.
uint8_t* pencilTables(AME_INST* inst) {
    return static_cast<uint8_t*>(tableMemory(inst, kPencilBytes, [](void* mem) {
        auto* t = static_cast<uint8_t*>(mem);
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<uint8_t>(std::sqrt(static_cast<double>(i + 1)));
        for (int d = 0; d < 256; ++d)
            for (int k = 0; k < 16; ++k)
                t[256 + d * 16 + k] = static_cast<uint8_t>((3584 * (k + 1) / (d + 2 + 2 * k)) / 10);
    }));
}

// Grey plane g = (B + 2G + R) >> 2 of the copy, width bytes a row, written over the start
// of the copy. Row y of the plane ends before row y of the pixels begins for every y >= 1
// (the stride holds at least width * 4 bytes); row 0 overlaps its own pixels and is written
// pixel by pixel behind the read position.
uint8_t* greyPlane(const WarpView& v) {
    uint8_t* g = v.src;
    const uint8_t* p0 = v.srcRow(0);
    for (int x = 0; x < v.w; ++x) {
        const int b = p0[x * 4], gr = p0[x * 4 + 1], r = p0[x * 4 + 2];
        g[x] = static_cast<uint8_t>((b + 2 * gr + r) >> 2);
    }
    for (int y = 1; y < v.h; ++y) {
        const uint8_t* __restrict p = v.srcRow(y);
        uint8_t* __restrict q = g + static_cast<std::size_t>(y) * v.w;
        for (int x = 0; x < v.w; ++x)
            q[x] = static_cast<uint8_t>((p[x * 4] + 2 * p[x * 4 + 1] + p[x * 4 + 2]) >> 2);
    }
    return g;
}

// Runs op over the 3 x 3 grey window of every interior pixel, then post(value, centre), and
// writes the result to B, G and R of the frame (as channelRow3x3 does per channel).
template <class Op, class Post = KeepValue>
void greyInterior3x3(const WarpView& v, const uint8_t* g, Op op, Post post = Post()) {
    const std::size_t w = static_cast<std::size_t>(v.w);
    const uint32_t ones = wordOf(1, 1, 1, 0);
    const uint32_t alpha = wordOf(0, 0, 0, 255);
    uint8_t t[kRowChunk];
    for (int y = 1; y + 1 < v.h; ++y) {
        const uint8_t* __restrict a = g + (y - 1) * w;
        const uint8_t* __restrict b = a + w;
        const uint8_t* __restrict c = b + w;
        uint8_t* __restrict d = v.dstRow(y);
        for (int x0 = 1; x0 + 1 < v.w; x0 += kRowChunk) {
            const int n = std::min(kRowChunk, v.w - 1 - x0);
            const uint8_t *a0 = a + x0 - 1, *a1 = a + x0, *a2 = a + x0 + 1;
            const uint8_t *b0 = b + x0 - 1, *b1 = b + x0, *b2 = b + x0 + 1;
            const uint8_t *c0 = c + x0 - 1, *c1 = c + x0, *c2 = c + x0 + 1;
            const uint8_t* pb = b1;
            for (int k = 0; k < n; ++k)
                t[k] = static_cast<uint8_t>(
                    op(a0[k], a1[k], a2[k], b0[k], b1[k], b2[k], c0[k], c1[k], c2[k]));
            if (!std::is_same<Post, KeepValue>::value)
                for (int k = 0; k < n; ++k) t[k] = post(t[k], pb[k]);
            uint8_t* q = d + x0 * 4;
            for (int k = 0; k < n; ++k) {
                uint32_t dw;
                std::memcpy(&dw, q + k * 4, 4);
                dw = (dw & alpha) | (t[k] * ones);
                std::memcpy(q + k * 4, &dw, 4);
            }
        }
    }
}

// B, G, R = 0 on the outermost rows and columns (a frame of one row has only row 0).
void blackBorder(const WarpView& v, bool rows) {
    for (int y = 0; y < v.h; ++y) {
        uint8_t* d = v.dstRow(y);
        if (rows && (y == 0 || y == v.h - 1)) {
            for (int x = 0; x < v.w; ++x) std::memset(d + x * 4, 0, 3);
        } else if (rows || (y > 0 && y < v.h - 1)) {
            std::memset(d, 0, 3);
            std::memset(d + (v.w - 1) * 4, 0, 3);
        }
    }
}

// A table of post(value, centre) for every pair of bytes, so the per-byte work is one
// lookup in place of the routine's own table arithmetic. post reads only the routine's
// table in the work memory, so the pair table is kept across frames in the instance's temp
// buffer, followed by its key: the routine's tag and a copy of the table bytes it was built
// from. It is built again whenever the key differs (the table was rebuilt or changed, or
// the buffer is new). It is a speed-up only: when its buffer cannot be had, the routine
// works through post directly.
constexpr int kPairBytes = 256 * 256;

template <class Post, class Body>
void withPairTable(AME_INST* inst, int32_t tag, const void* source, int sourceBytes, Post post,
                   Body body) {
    const int bytes = kPairBytes + 4 + sourceBytes;
    const bool kept = inst->tempBuf.pointer != nullptr && inst->tempBuf.capacity >= bytes;
    auto* table = static_cast<uint8_t*>(GetInstTemp(inst, bytes));
    if (table == nullptr) {
        body(post);
        return;
    }
    uint8_t* key = table + kPairBytes;
    if (!kept || std::memcmp(key, &tag, 4) != 0 || std::memcmp(key + 4, source, sourceBytes) != 0) {
        for (int value = 0; value < 256; ++value)
            for (int centre = 0; centre < 256; ++centre)
                table[value * 256 + centre] =
                    post(static_cast<uint8_t>(value), static_cast<uint8_t>(centre));
        std::memcpy(key, &tag, 4);
        std::memcpy(key + 4, source, sourceBytes);
    }
    const uint8_t* lookup = table;
    body([lookup](uint8_t value, uint8_t centre) { return lookup[value * 256 + centre]; });
}

}  // namespace
}  // namespace morvane

extern "C" {

MORVANE_EXPORT int DoWarpSketch(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    if (edgeTable(inst) == nullptr) return AME_E_MEMORY;
    const int p = limit_min_max(inst->param1, 0, 100);
    const uint8_t* g = greyPlane(v);
    const int16_t bias = static_cast<int16_t>(p);
    greyInterior3x3(
        v, g,
        [bias](uint8_t p00, uint8_t p01, uint8_t p02, uint8_t p10, uint8_t, uint8_t p12,
               uint8_t p20, uint8_t p21, uint8_t p22) -> uint8_t {
            // min(|g|, 255) of each gradient, in 16 bits (they stay within +-1020).
            const int16_t gx = static_cast<int16_t>(static_cast<int16_t>(p02 + 2 * p12 + p22) -
                                                    static_cast<int16_t>(p00 + 2 * p10 + p20));
            const int16_t gy = static_cast<int16_t>(static_cast<int16_t>(p20 + 2 * p21 + p22) -
                                                    static_cast<int16_t>(p00 + 2 * p01 + p02));
            const int16_t ex = std::min<int16_t>(static_cast<int16_t>(gx < 0 ? -gx : gx), 255);
            const int16_t ey = std::min<int16_t>(static_cast<int16_t>(gy < 0 ? -gy : gy), 255);
            const int16_t e = std::min<int16_t>(static_cast<int16_t>(ex + ey), 255);
            return static_cast<uint8_t>(255 - ((e + bias) >> 1));
        });
    return AME_OK;
}

MORVANE_EXPORT int DoWarpNeon(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    if (edgeTable(inst) == nullptr) return AME_E_MEMORY;
    const int p = limit_min_max(inst->param1, 0, 100);
    const int16_t floor = static_cast<int16_t>(p);
    channelInterior3x3(
        v,
        [floor](uint8_t p00, uint8_t p01, uint8_t p02, uint8_t p10, uint8_t, uint8_t p12,
                uint8_t p20, uint8_t p21, uint8_t p22) -> uint8_t {
            // In 16 bits (gradients stay within +-1020); negative gradients count as 0.
            const int16_t gx = static_cast<int16_t>(static_cast<int16_t>(p02 + 2 * p12 + p22) -
                                                    static_cast<int16_t>(p00 + 2 * p10 + p20));
            const int16_t gy = static_cast<int16_t>(static_cast<int16_t>(p20 + 2 * p21 + p22) -
                                                    static_cast<int16_t>(p00 + 2 * p01 + p02));
            const int16_t ex = std::min<int16_t>(std::max<int16_t>(gx, 0), 255);
            const int16_t ey = std::min<int16_t>(std::max<int16_t>(gy, 0), 255);
            const int16_t v = std::min<int16_t>(static_cast<int16_t>(ex + ey), 255);
            return static_cast<uint8_t>(std::max(v, floor));
        });
    blackBorder(v, true);
    return AME_OK;
}

MORVANE_EXPORT int DoWarpSketch_B(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    const int32_t* r = reciprocalTable(inst, 0);
    if (r == nullptr) return AME_E_MEMORY;
    const uint8_t* g = greyPlane(v);
    const auto post = [r](uint8_t m, uint8_t centre) -> uint8_t {
        if (m == 0) return 255;
        // centre <= m on every pixel, so the product stays below 2^25 with the table's
        // own entries; other pairs only fill the pair table.
        const int64_t q = (static_cast<int64_t>(centre) * r[m]) >> 16;
        return static_cast<uint8_t>(std::min<int64_t>(std::max<int64_t>(q, 0), 255));
    };
    withPairTable(inst, 1038, r, kReciprocalBytes, post,
                  [&](auto lookup) { greyInterior3x3(v, g, max9, lookup); });
    return AME_OK;
}

MORVANE_EXPORT int DoWarpNeon_B(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    const int32_t* r = reciprocalTable(inst, 8);
    if (r == nullptr) return AME_E_MEMORY;
    const auto post = [r](uint8_t m, uint8_t centre) -> uint8_t {
        const int64_t q = (static_cast<int64_t>(centre) * r[m]) >> 16;
        return static_cast<uint8_t>(std::min<int64_t>(std::max<int64_t>(q, 0), 255));
    };
    withPairTable(inst, 1039, r, kReciprocalBytes, post,
                  [&](auto lookup) { channelInterior3x3(v, max9, lookup); });
    blackBorder(v, true);
    return AME_OK;
}

MORVANE_EXPORT int DoWarpColorPencil(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    const uint8_t* s = pencilTables(inst);
    if (s == nullptr) return AME_E_MEMORY;
    const uint8_t* lighten = s + 256;
    // d: how far the brightest neighbour rises above the centre, 0 if none does.
    const auto rise = [](uint8_t p00, uint8_t p01, uint8_t p02, uint8_t p10, uint8_t c, uint8_t p12,
                         uint8_t p20, uint8_t p21, uint8_t p22) -> uint8_t {
        const uint8_t top = std::max(std::max(std::max(p00, p01), std::max(p02, p10)),
                                     std::max(std::max(p12, p20), std::max(p21, p22)));
        return static_cast<uint8_t>(top > c ? top - c : 0);
    };
    const auto post = [s, lighten](uint8_t d, uint8_t c) -> uint8_t {
        // d <= 255 - c on every pixel; s[255] = 16 reaches the first entry of the next row,
        // and d is 0 there. Other pairs do not occur and are not looked up in the tables.
        if (d > 255 - c) return 0;
        return static_cast<uint8_t>(c + ((lighten[d * 16 + s[c]] * (255 - c)) >> 8));
    };
    withPairTable(inst, 1040, s, kPencilBytes, post,
                  [&](auto lookup) { channelInterior3x3(v, rise, lookup); });
    blackBorder(v, false);
    return AME_OK;
}

}  // extern "C"
