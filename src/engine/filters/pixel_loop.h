// Row walking shared by the per-pixel filters.
#ifndef MORVANE_ENGINE_FILTERS_PIXEL_LOOP_H
#define MORVANE_ENGINE_FILTERS_PIXEL_LOOP_H

#include <cstdint>

#include "engine/core.h"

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

// B, G and R of every pixel through three 256-entry tables.
inline void mapChannels(AME_IMAGE* img, const uint8_t* tb, const uint8_t* tg, const uint8_t* tr) {
    forEachPixel(img, [=](uint8_t* p) {
        p[0] = tb[p[0]];
        p[1] = tg[p[1]];
        p[2] = tr[p[2]];
    });
}

// B, G and R of every pixel through one table.
inline void mapChannels(AME_IMAGE* img, const uint8_t* t) { mapChannels(img, t, t, t); }

}  // namespace morvane

#endif
