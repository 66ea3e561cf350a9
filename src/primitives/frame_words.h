// Pixel-word loops shared by the colour-mixing effects. A pixel is read as one
// little-endian 32-bit word: B in the low byte, then G, R, and A in the high byte. Whole
// words keep the per-pixel loops simple enough for the compiler to vectorise.
#ifndef MORVANE_PRIMITIVES_FRAME_WORDS_H
#define MORVANE_PRIMITIVES_FRAME_WORDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "pixel words are read as little-endian B, G, R, A"
#endif

namespace morvane {

// Pixels of a width x height frame (both at least 1 under the factory's size check).
inline std::size_t framePixels(int width, int height) {
    if (width < 1 || height < 1) return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// dst word i = f(src word i) for count pixels. src and dst may be the same buffer.
template <class F>
inline void mapWords(const unsigned char* src, unsigned char* dst, std::size_t count, F f) {
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, src + 4 * i, 4);
        v = f(v);
        std::memcpy(dst + 4 * i, &v, 4);
    }
}

constexpr uint32_t byte0(uint32_t v) { return v & 0xFF; }
constexpr uint32_t byte1(uint32_t v) { return (v >> 8) & 0xFF; }
constexpr uint32_t byte2(uint32_t v) { return (v >> 16) & 0xFF; }
constexpr uint32_t alphaBits(uint32_t v) { return v & 0xFF000000u; }
// A word from three colour bytes (each 0..255) and the alpha bits of another word.
constexpr uint32_t makeWord(uint32_t b0, uint32_t b1, uint32_t b2, uint32_t alpha) {
    return b0 | (b1 << 8) | (b2 << 16) | alpha;
}

}  // namespace morvane

#endif
