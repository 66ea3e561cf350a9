#include "effects/keying/BlueScreen.h"

#include <cstdint>

#include "primitives/frame_words.h"

namespace morvane {

namespace {

// The fixed reference: distance 127.0 and the colour (byte 0, byte 1, byte 2) = (0, 240, 0).
// trunc(127.0^2) and its half: squared distances at or below the half are fully keyed,
// at or above the whole fully kept.
constexpr uint32_t kFull = 16129;
constexpr uint32_t kHalf = kFull / 2;

inline uint32_t squaredDistance(uint32_t b0, uint32_t b1, uint32_t b2) {
    // Unsigned arithmetic: the differences wrap, their squares wrap back to the true values.
    const uint32_t d2 = b2 - 0u, d1 = b1 - 240u, d0 = b0 - 0u;
    return d2 * d2 + d1 * d1 + d0 * d0;
}

// (x * 256) / 8064 = (2x) / 63, and for 2x <= 16130 the quotient equals (2x * 16645) >> 20
// (16645 = ceil(2^20 / 63)): a multiply in place of a per-pixel division.
constexpr uint32_t rampOf(uint32_t x) { return (2 * x * 16645u) >> 20; }

constexpr bool rampIsExact() {
    for (uint32_t x = 0; x <= kFull - kHalf; ++x)
        if (rampOf(x) != (x * 256u) / kHalf) return false;
    return true;
}
static_assert(rampIsExact(), "the ramp's reciprocal must give the divided values");

// Selects rather than branches, so the pixel loop vectorises.
inline uint32_t alphaOf(uint32_t s) {
    // 16128 is not a sum of three squares, so the ramp stays below 256; the clamp only keeps
    // the byte in range should the reference ever change.
    uint32_t a = rampOf(s - kHalf);
    a = a > 255 ? 255 : a;
    a = s <= kHalf ? 0 : a;
    return s >= kFull ? 255 : a;
}

}  // namespace

unsigned char CBlueScreen::keyAlpha(unsigned b0, unsigned b1, unsigned b2) {
    return static_cast<unsigned char>(alphaOf(squaredDistance(b0 & 0xFF, b1 & 0xFF, b2 & 0xFF)));
}

void CBlueScreen::render(const unsigned char* src, unsigned char* dst) {
    mapWords(src, dst, framePixels(m_nWidth, m_nHeight), [](uint32_t v) {
        const uint32_t a = alphaOf(squaredDistance(byte0(v), byte1(v), byte2(v)));
        return (v & 0x00FFFFFFu) | (a << 24);
    });
}

}  // namespace morvane
