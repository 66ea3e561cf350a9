// Tunnel, enlarge, narrow and whirl: geometric warps through a coordinate map.
//
// The map holds one 32-bit word per frame pixel, the source row in its high and the source
// column in its low 16 bits. It lives in the work memory and is rebuilt only when one of the
// routine's change bits is set (a new frame size, a regrown map, or a changed parameter it
// reads); each frame is then one lookup and one pixel copy per pixel. Frames wider or higher
// than 65,535 pixels do not fit the packed map and are refused.
//
// Square roots are taken in double of the value first rounded to float; integer divisions
// truncate toward zero. Source coordinates are clamped to the frame, also where the formula
// would step past its last row or column (a centre on the right or bottom edge).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/warps/view.h"
#include "engine/warps/warps.h"

namespace morvane {
namespace {

struct MapGeometry {
    int w, h;
    int cx, cy;  // centre, from posX and posY in percent
    // Distances from the centre to the farthest column and row.
    int64_t farX() const { return std::max(cx, w - cx); }
    int64_t farY() const { return std::max(cy, h - cy); }
};

inline double rootOf(int64_t v) { return std::sqrt(static_cast<double>(static_cast<float>(v))); }

inline uint32_t pack(int64_t col, int64_t row, const MapGeometry& g) {
    const int64_t c = std::min<int64_t>(std::max<int64_t>(col, 0), g.w - 1);
    const int64_t r = std::min<int64_t>(std::max<int64_t>(row, 0), g.h - 1);
    return (static_cast<uint32_t>(r) << 16) | static_cast<uint32_t>(c);
}

// Fills the map by calling f(dx, dy) -> packed word for every pixel.
template <class F>
void fillMap(uint32_t* map, const MapGeometry& g, F f) {
    for (int y = 0; y < g.h; ++y) {
        uint32_t* m = map + static_cast<std::size_t>(y) * g.w;
        for (int x = 0; x < g.w; ++x)
            m[x] = f(static_cast<int64_t>(x) - g.cx, static_cast<int64_t>(y) - g.cy);
    }
}

void buildTunnel(uint32_t* map, const MapGeometry& g, const AME_INST* inst) {
    const int64_t r =
        static_cast<int64_t>(limit_min_max(inst->param2, 2, 100)) * std::min(g.w, g.h) / 200;
    fillMap(map, g, [&](int64_t dx, int64_t dy) {
        const int64_t d2 = dx * dx + dy * dy;
        if (d2 <= r * r) return pack(dx + g.cx, dy + g.cy, g);
        // Outside the circle: its edge on the ray to the centre (d >= 1 there).
        const int64_t d = static_cast<int64_t>(rootOf(d2));
        return pack(dx * r / d + g.cx, dy * r / d + g.cy, g);
    });
}

void buildEnlarge(uint32_t* map, const MapGeometry& g, const AME_INST* inst) {
    const int64_t m = static_cast<int64_t>(rootOf(g.farY() * g.farY() + g.farX() * g.farX()));
    const int64_t off =
        std::min<int64_t>(std::max<int64_t>(100 - static_cast<int64_t>(inst->param1), 0), 100) * m /
        100;
    const int64_t den = m + off;  // at least 1: the farthest corner is at least 1 away
    fillMap(map, g, [&](int64_t dx, int64_t dy) {
        const int64_t r = static_cast<int64_t>(rootOf(dx * dx + dy * dy)) + off;
        return pack(r * dx / den + g.cx, r * dy / den + g.cy, g);
    });
}

void buildNarrow(uint32_t* map, const MapGeometry& g, const AME_INST* inst) {
    const int s = limit_min_max(inst->param1, 1, 100);
    // Real division: the exponent runs from 0.99 (strength 1) down to 0.5 (strength 100).
    const double e = 1.0 / (s / 100.0 + 1.0);
    const double far = rootOf(g.farY() * g.farY() + g.farX() * g.farX());
    fillMap(map, g, [&](int64_t dx, int64_t dy) {
        if (std::abs(dx) <= 1 && std::abs(dy) <= 1) return pack(dx + g.cx, dy + g.cy, g);
        const double q = rootOf(dx * dx + dy * dy) / far;
        const double f = std::pow(q, e) * e / q;
        return pack(static_cast<int64_t>(dx * f) + g.cx, static_cast<int64_t>(dy * f) + g.cy, g);
    });
}

void buildWhirl(uint32_t* map, const MapGeometry& g, const AME_INST* inst) {
    const double a = limit_min_max(inst->param1, 1, 100) * (3.1415926 / 100);
    const int64_t m = static_cast<int64_t>(rootOf(g.farX() * g.farX() + g.farY() * g.farY()));
    fillMap(map, g, [&](int64_t dx, int64_t dy) {
        const double t = 1 - rootOf(dx * dx + dy * dy) / static_cast<double>(m);
        const double theta = t * t * a;
        const double c = std::cos(theta), s = std::sin(theta);
        const int64_t row = static_cast<int64_t>(dy * c + dx * s) + g.cy;
        const int64_t col = static_cast<int64_t>(dx * c - dy * s) + g.cx;
        return pack(col, row, g);
    });
}

using MapBuilder = void (*)(uint32_t* map, const MapGeometry& g, const AME_INST* inst);

int runMapWarp(AME_IMAGE* frame, AME_INST* inst, int bits, MapBuilder build) {
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    if (v.w > kWarpMapMaxSide || v.h > kWarpMapMaxSide) return AME_E_IMAGE;
    // The engine marks a new frame size with bit 32; a routine reached directly does the
    // same, so a map is never used at another size than it was built for.
    if (inst->width != v.w || inst->height != v.h) {
        inst->width = v.w;
        inst->height = v.h;
        inst->changeBits |= AME_CHANGE_SIZE;
    }
    // At most width * 4 * height, which the frame's own data size already holds.
    const int bytes = v.w * v.h * 4;
    auto* map = static_cast<uint32_t*>(GetInstMem(inst, bytes, AME_CHANGE_SIZE));
    if (map == nullptr) return AME_E_MEMORY;
    if (inst->changeBits & bits) {
        MapGeometry g{v.w, v.h, 0, 0};
        g.cx = limit_min_max(inst->posX, 0, 100) * v.w / 100;
        g.cy = limit_min_max(inst->posY, 0, 100) * v.h / 100;
        build(map, g, inst);
        inst->changeBits &= ~bits;
    }
    const uint32_t lastCol = static_cast<uint32_t>(v.w - 1);
    const uint32_t lastRow = static_cast<uint32_t>(v.h - 1);
    for (int y = 0; y < v.h; ++y) {
        const uint32_t* m = map + static_cast<std::size_t>(y) * v.w;
        uint8_t* d = v.dstRow(y);
        for (int x = 0; x < v.w; ++x) {
            // The clamps only guard against a map that is not this routine's own.
            const uint32_t row = std::min(m[x] >> 16, lastRow);
            const uint32_t col = std::min(m[x] & 0xFFFFu, lastCol);
            std::memcpy(d + x * 4, v.src + row * v.stride + col * 4, 4);
        }
    }
    return AME_OK;
}

constexpr int kTunnelBits = AME_CHANGE_PARAM2 | AME_CHANGE_POSITION | AME_CHANGE_SIZE;
constexpr int kStrengthBits = AME_CHANGE_PARAM1 | kTunnelBits;

}  // namespace
}  // namespace morvane

extern "C" {

MORVANE_EXPORT int DoWarpTunnel(AME_IMAGE* frame, AME_INST* inst) {
    return morvane::runMapWarp(frame, inst, morvane::kTunnelBits, morvane::buildTunnel);
}

MORVANE_EXPORT int DoWarpEnlarge(AME_IMAGE* frame, AME_INST* inst) {
    return morvane::runMapWarp(frame, inst, morvane::kStrengthBits, morvane::buildEnlarge);
}

MORVANE_EXPORT int DoWarpNarrow(AME_IMAGE* frame, AME_INST* inst) {
    return morvane::runMapWarp(frame, inst, morvane::kStrengthBits, morvane::buildNarrow);
}

MORVANE_EXPORT int DoWarpWhirl(AME_IMAGE* frame, AME_INST* inst) {
    return morvane::runMapWarp(frame, inst, morvane::kStrengthBits, morvane::buildWhirl);
}

}  // extern "C"
