// Random jitter (shake) and random ripple: rows and columns of the copy shifted by offsets
// from a table of 1,024 that lives in the work memory and is redrawn when change bit 2 says
// the strength changed; one random number per frame moves the pattern.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/warps/view.h"
#include "engine/warps/warps.h"
#include "framework/random.h"

namespace morvane {
namespace {

constexpr int kOffsetCount = 1024;
constexpr unsigned kOffsetMask = kOffsetCount - 1;

// Indices into the offset table wrap modulo 1024 in two's complement; unsigned arithmetic
// gives that for any sum without overflow.
inline unsigned wrap(unsigned v) { return v & kOffsetMask; }
inline unsigned bitsOf(int v) { return static_cast<unsigned>(v); }

inline int clampTo(int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; }

}  // namespace
}  // namespace morvane

extern "C" {

MORVANE_EXPORT int DoWarpShake(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    auto* t = static_cast<int16_t*>(GetInstMem(inst, kOffsetCount * 2, AME_CHANGE_PARAM1));
    if (t == nullptr) return AME_E_MEMORY;
    // The row index starts at the walk's end after a redraw, else at 0.
    int k = 0;
    if (inst->changeBits & AME_CHANGE_PARAM1) {
        const int a = limit_min_max(inst->param1, 1, 100) * 5;
        int walk = 0;
        for (int i = 0; i < kOffsetCount; ++i) {
            const int m = nextRandom() % 1000;
            if (m < a) {
                ++walk;
            } else if (m > 1000 - a) {
                --walk;
            }
            t[i] = static_cast<int16_t>(walk);
        }
        k = walk;
        inst->changeBits &= ~AME_CHANGE_PARAM1;
    }
    const unsigned r = bitsOf(nextRandom());
    const uint8_t black[4] = {0, 0, 0, 255};
    for (int y = 0; y < v.h; ++y) {
        const int s = t[wrap(bitsOf(k) + r + bitsOf(y))];
        uint8_t* d = v.dstRow(y);
        for (int x = 0; x < v.w; ++x) {
            const int sx = s + x;
            const int sy = y + t[wrap(bitsOf(sx))];
            k = sy;
            const bool inside = sx >= 0 && sx < v.w && sy >= 0 && sy < v.h;
            std::memcpy(d + x * 4, inside ? v.srcRow(sy) + sx * 4 : black, 4);
        }
    }
    return AME_OK;
}

MORVANE_EXPORT int DoWarpRipple(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    auto* t = static_cast<int16_t*>(GetInstMem(inst, kOffsetCount * 2, AME_CHANGE_PARAM1));
    if (t == nullptr) return AME_E_MEMORY;
    if (inst->changeBits & AME_CHANGE_PARAM1) {
        const int a = limit_min_max(inst->param1, 1, 100);
        for (int i = 0; i < kOffsetCount; ++i) {
            // A sine of random amplitude; the sum is taken in 64 bits.
            const int amp =
                a - static_cast<int>((static_cast<int64_t>(nextRandom()) + i) % (2 * a));
            const double wave = std::sin(i * 12.5663704 / a) * std::abs(amp) * 0.25 + 0.5;
            t[i] = static_cast<int16_t>(static_cast<int>(wave));
        }
        inst->changeBits &= ~AME_CHANGE_PARAM1;
    }
    const unsigned r = bitsOf(nextRandom()) & 0xFFFFu;
    int k = 0;
    for (int y = 0; y < v.h; ++y) {
        const int s = t[wrap(bitsOf(y) + r + bitsOf(k))];
        uint8_t* d = v.dstRow(y);
        for (int x = 0; x < v.w; ++x) {
            const int sy = clampTo(t[wrap(bitsOf(x))] + y, v.h - 1);
            k = sy;
            const int sx = clampTo(s + x, v.w - 1);
            std::memcpy(d + x * 4, v.srcRow(sy) + sx * 4, 4);
        }
    }
    return AME_OK;
}

}  // extern "C"
