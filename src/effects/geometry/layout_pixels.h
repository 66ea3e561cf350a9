// Pixel-word access for the simple layout effects (split, roll, letterbox, wall, ribbon,
// grid, curve, fade). A pixel is one little-endian 32-bit word, B in the low byte and A in
// the high byte; words go through memcpy so frames need no particular alignment.
#ifndef MORVANE_EFFECTS_GEOMETRY_LAYOUT_PIXELS_H
#define MORVANE_EFFECTS_GEOMETRY_LAYOUT_PIXELS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "pixel words are read as little-endian B, G, R, A"
#endif

namespace morvane {
namespace layout {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

inline uint32_t loadPixel(const unsigned char* frame, std::size_t i) {
    uint32_t v;
    std::memcpy(&v, frame + 4 * i, 4);
    return v;
}

inline void storePixel(unsigned char* frame, std::size_t i, uint32_t v) {
    std::memcpy(frame + 4 * i, &v, 4);
}

// count pixels from i on set to v.
inline void fillPixels(unsigned char* frame, std::size_t i, std::size_t count, uint32_t v) {
    for (std::size_t k = 0; k < count; ++k) storePixel(frame, i + k, v);
}

// count pixels copied from src pixel from to dst pixel to.
inline void copyPixels(const unsigned char* src, std::size_t from, unsigned char* dst,
                       std::size_t to, std::size_t count) {
    if (count != 0) std::memcpy(dst + 4 * to, src + 4 * from, 4 * count);
}

}  // namespace layout
}  // namespace morvane

#endif
