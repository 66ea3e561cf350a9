// Row walking shared by the per-pixel filters.
#ifndef MORVANE_ENGINE_FILTERS_PIXEL_LOOP_H
#define MORVANE_ENGINE_FILTERS_PIXEL_LOOP_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core.h"
#include "framework/vector_path.h"
#include "primitives/word_tables.h"

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "pixel words are read as little-endian B, G, R, A"
#endif

namespace morvane {

inline uint8_t* frameRow(AME_IMAGE* img, int y) {
    return img->bits + static_cast<std::ptrdiff_t>(y) * img->stride;
}

// Calls f(p) for the 4 bytes p of every pixel, rows top to bottom.
template <class F>
inline void forEachPixel(AME_IMAGE* img, F f) {
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = frameRow(img, y);
        for (int x = 0; x < w; ++x, p += 4) f(p);
    }
}

// Replaces every pixel by f(word), the word holding B in its low byte and A in its high
// byte. Whole words keep the loops simple enough for the compiler to vectorise.
template <class F>
inline void forEachWord(AME_IMAGE* img, F f) {
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* row = frameRow(img, y);
        for (int x = 0; x < w; ++x) {
            uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            v = f(v);
            std::memcpy(row + 4 * x, &v, 4);
        }
    }
}

constexpr uint32_t wordB(uint32_t v) { return v & 0xFF; }
constexpr uint32_t wordG(uint32_t v) { return (v >> 8) & 0xFF; }
constexpr uint32_t wordR(uint32_t v) { return (v >> 16) & 0xFF; }
constexpr uint32_t wordA(uint32_t v) { return v & 0xFF000000u; }
// The word with B, G and R replaced and A kept.
constexpr uint32_t withBGR(uint32_t v, uint32_t b, uint32_t g, uint32_t r) {
    return wordA(v) | b | (g << 8) | (r << 16);
}
constexpr uint32_t withGrey(uint32_t v, uint32_t g) { return wordA(v) | g * 0x010101u; }

// B, G and R of every pixel through three 256-entry tables, a whole pixel at a time.
inline void mapChannels(AME_IMAGE* img, const uint8_t* tb, const uint8_t* tg, const uint8_t* tr) {
    WordTables words;
    words.fill(tb, tg, tr);
    for (int y = 0; y < img->height; ++y) applyWordTables(frameRow(img, y), img->width, words);
}

// B, G and R of every pixel through one table (in vectors where the path allows).
inline void mapChannels(AME_IMAGE* img, const uint8_t* t) {
    ChannelTable table;
    table.fill(t);
    const VectorPath path = vectorPath();
    for (int y = 0; y < img->height; ++y)
        applyChannelTable(frameRow(img, y), img->width, table, path);
}

}  // namespace morvane

#endif
