// Edge and pencil looks: grey edge sketch, coloured neon edges, grey pencil sketch, colour
// sketch and colour pencil. Their tables live in the instance's work memory and are rebuilt
// when change bit 1 asks for it (a freshly grown work memory sets that bit).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/warps/view.h"
#include "engine/warps/warps.h"

namespace morvane {
namespace {

constexpr int kEdgeTableBytes = 1536;    // E(i) = min(|i|, 255) at entry 768 + i
constexpr int kReciprocalBytes = 1024;   // 256 ints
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

inline int clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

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

// Runs op over the 3 x 3 grey window of every interior pixel and writes its value to B, G
// and R of the frame.
template <class Op>
void greyInterior3x3(const WarpView& v, const uint8_t* g, Op op) {
    const std::size_t w = static_cast<std::size_t>(v.w);
    for (int y = 1; y + 1 < v.h; ++y) {
        const uint8_t* __restrict a = g + (y - 1) * w;
        const uint8_t* __restrict b = a + w;
        const uint8_t* __restrict c = b + w;
        uint8_t* __restrict d = v.dstRow(y);
        for (int x = 1; x + 1 < v.w; ++x) {
            const uint8_t val = static_cast<uint8_t>(
                op(a[x - 1], a[x], a[x + 1], b[x - 1], b[x], b[x + 1], c[x - 1], c[x], c[x + 1]));
            d[x * 4] = val;
            d[x * 4 + 1] = val;
            d[x * 4 + 2] = val;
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

inline int max9(int p00, int p01, int p02, int p10, int p11, int p12, int p20, int p21,
                int p22) {
    return std::max(std::max(std::max(p00, p01), std::max(p02, p10)),
                    std::max(std::max(p11, p12), std::max(std::max(p20, p21), p22)));
}

// Sobel gradients of a 3 x 3 window.
inline int sobelX(int p00, int p02, int p10, int p12, int p20, int p22) {
    return (p02 - p00) + 2 * (p12 - p10) + (p22 - p20);
}
inline int sobelY(int p00, int p01, int p02, int p20, int p21, int p22) {
    return (p20 + 2 * p21 + p22) - (p00 + 2 * p01 + p02);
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
    greyInterior3x3(v, g, [p](int p00, int p01, int p02, int p10, int, int p12, int p20,
                              int p21, int p22) {
        const int ex = std::min(std::abs(sobelX(p00, p02, p10, p12, p20, p22)), 255);
        const int ey = std::min(std::abs(sobelY(p00, p01, p02, p20, p21, p22)), 255);
        const int e = std::min(ex + ey, 255);
        return 255 - ((e + p) >> 1);
    });
    return AME_OK;
}

MORVANE_EXPORT int DoWarpNeon(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    if (edgeTable(inst) == nullptr) return AME_E_MEMORY;
    const int p = limit_min_max(inst->param1, 0, 100);
    channelInterior3x3(v, [p](int p00, int p01, int p02, int p10, int, int p12, int p20,
                              int p21, int p22) {
        // Negative gradients count as 0.
        const int ex = clamp255(sobelX(p00, p02, p10, p12, p20, p22));
        const int ey = clamp255(sobelY(p00, p01, p02, p20, p21, p22));
        return std::max(std::min(ex + ey, 255), p);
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
    greyInterior3x3(v, g, [r](int p00, int p01, int p02, int p10, int p11, int p12, int p20,
                              int p21, int p22) {
        const int m = max9(p00, p01, p02, p10, p11, p12, p20, p21, p22);
        if (m == 0) return 255;
        const int64_t q = (static_cast<int64_t>(p11) * r[m]) >> 16;
        return static_cast<int>(std::min<int64_t>(q, 255));
    });
    return AME_OK;
}

MORVANE_EXPORT int DoWarpNeon_B(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    const int32_t* r = reciprocalTable(inst, 8);
    if (r == nullptr) return AME_E_MEMORY;
    channelInterior3x3(v, [r](int p00, int p01, int p02, int p10, int p11, int p12, int p20,
                              int p21, int p22) {
        const int m = max9(p00, p01, p02, p10, p11, p12, p20, p21, p22);
        const int64_t q = (static_cast<int64_t>(p11) * r[m]) >> 16;
        return static_cast<int>(std::min<int64_t>(q, 255));
    });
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
    channelInterior3x3(v, [s, lighten](int p00, int p01, int p02, int p10, int c, int p12,
                                       int p20, int p21, int p22) {
        const int top = std::max(std::max(std::max(p00, p01), std::max(p02, p10)),
                                 std::max(std::max(p12, p20), std::max(p21, p22)));
        const int d = std::max(0, top - c);
        // s[255] = 16 reaches the first entry of the next row; d is 0 there.
        return c + ((lighten[d * 16 + s[c]] * (255 - c)) >> 8);
    });
    blackBorder(v, false);
    return AME_OK;
}

}  // extern "C"
