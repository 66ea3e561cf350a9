// Row kernels shared by the edge, relief and posterise effects. Each walks a packed BGRA
// row byte by byte (alpha included, fixed up by the caller) so the compiler vectorises it.
#ifndef MORVANE_EFFECTS_EDGES_EDGE_KERNELS_H
#define MORVANE_EFFECTS_EDGES_EDGE_KERNELS_H

#include <cstddef>
#include <cstdint>

namespace morvane {

// Sobel edge strength min(255, |gX| + |gY|) of every byte of the interior pixels
// 1 .. width - 2 of the row mid, with up and down the rows above and below. Bytes of
// pixels 0 and width - 1 are not written; nothing is written when width < 3.
void sobelEdgeRow(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int width,
                  uint8_t* out);

// Relief of one row against a neighbour row: per colour byte max(lo, min(255, |P - N + hi|)),
// alpha copied from row. lo and hi lie in 0..255.
void reliefRow(const uint8_t* row, const uint8_t* neighbour, int width, int lo, int hi,
               uint8_t* out);

// Copies byte 3 of each of count pixels from src to dst.
void copyAlpha(const uint8_t* src, uint8_t* dst, std::size_t count);

// Grey level of a BGRA pixel word (B in the low byte): (B + G + 2R) >> 2.
inline unsigned grey(unsigned int pixel) {
    return ((pixel & 0xFFu) + ((pixel >> 8) & 0xFFu) + 2u * ((pixel >> 16) & 0xFFu)) >> 2;
}
// The same rule under its second name.
inline unsigned Grey(unsigned int pixel) { return grey(pixel); }

// Histogram of the grey levels of count packed pixels.
void greyHistogram(const uint8_t* frame, std::size_t count, uint32_t histogram[256]);

}  // namespace morvane

#endif
