// Pieces shared by the sketch and stylize looks: the pencil grey and the luminance, the
// soft light of a grey with a blend byte, the capped dodge quotient, the 3 x 3 neighbourhood
// walkers over a one-byte plane and the white border.
#ifndef MORVANE_LOOKS_SKETCH_COMMON_H
#define MORVANE_LOOKS_SKETCH_COMMON_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/core.h"

namespace morvane {
namespace sketch {

// Pencil grey (B + 2G + R) >> 2 and luminance (76 R + 150 G + 29 B + 255) >> 8, both 0..255.
inline uint8_t pencilGrey(const uint8_t* p) {
    return static_cast<uint8_t>((p[0] + 2 * p[1] + p[2]) >> 2);
}
inline uint8_t luminance(const uint8_t* p) {
    return static_cast<uint8_t>((76 * p[2] + 150 * p[1] + 29 * p[0] + 255) >> 8);
}

// Soft light of grey g with blend byte b, 0..255 (see sketch_tables.cpp).
int softLight(int g, int b);
// Tables of 256 x 256 bytes, indexed [first * 256 + second]:
//   softLightTable()[g * 256 + b] = softLight(g, b);
//   dodgeTable()[v * 256 + m]     = 255 when m = 0, else min((v * 256) / m, 255).
const uint8_t* softLightTable();
const uint8_t* dodgeTable();

inline uint8_t* frameRow(AME_IMAGE* img, int y) {
    return img->bits + static_cast<std::ptrdiff_t>(y) * img->stride;
}

// Writes a plane of width x height bytes, one per pixel in frame order, from the frame.
template <class F>
void writePlane(AME_IMAGE* img, uint8_t* plane, F perPixel) {
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        const uint8_t* p = frameRow(img, y);
        uint8_t* out = plane + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) out[x] = perPixel(p + 4 * x);
    }
}

// Largest byte of the 3 x 3 block centred on column x of the middle row.
inline uint8_t max3x3(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int x) {
    const uint8_t a = std::max({up[x - 1], up[x], up[x + 1]});
    const uint8_t b = std::max({mid[x - 1], mid[x], mid[x + 1]});
    const uint8_t c = std::max({down[x - 1], down[x], down[x + 1]});
    return std::max({a, b, c});
}
inline uint8_t min3x3(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int x) {
    const uint8_t a = std::min({up[x - 1], up[x], up[x + 1]});
    const uint8_t b = std::min({mid[x - 1], mid[x], mid[x + 1]});
    const uint8_t c = std::min({down[x - 1], down[x], down[x + 1]});
    return std::min({a, b, c});
}

// Turns B, G and R of row 0, row height - 1 and columns 0 and width - 1 white. Rows and
// columns are taken by index, so a frame one or two pixels across is white throughout.
void whitenBorder(AME_IMAGE* img);

}  // namespace sketch
}  // namespace morvane

#endif
