// Mosaic: square blocks of one colour, with narrower strips at the right and bottom edges.
#include <cstring>

#include "engine/filters/pixel_loop.h"
#include "engine/filters/pixelmaps.h"

namespace {

// Fills the w x h area at (x0, y0) with the pixel word (all four bytes) at (sx, sy).
void fillArea(AME_IMAGE* img, int x0, int y0, int w, int h, int sx, int sy) {
    uint8_t px[4];
    std::memcpy(px, morvane::frameRow(img, sy) + 4 * sx, 4);
    for (int y = y0; y < y0 + h; ++y) {
        uint8_t* p = morvane::frameRow(img, y) + 4 * x0;
        for (int x = 0; x < w; ++x, p += 4) std::memcpy(p, px, 4);
    }
}

}  // namespace

int DoFilterMosaic(AME_IMAGE* img, AME_INST* inst) {
    const int w = img->width, h = img->height;
    const int b = (limit_min_max(inst->param1, 1, w) + 7) / 8;
    const int wr = w % b, hr = h % b;
    const int fullW = w - wr, fullH = h - hr;
    // Full blocks take their centre pixel; the edge strips (only when at least two pixels
    // wide) take their top-left one. A remainder of one column or row keeps its pixels.
    for (int y0 = 0; y0 < fullH; y0 += b) {
        for (int x0 = 0; x0 < fullW; x0 += b) fillArea(img, x0, y0, b, b, x0 + b / 2, y0 + b / 2);
        if (wr >= 2) fillArea(img, fullW, y0, wr, b, fullW, y0);
    }
    if (hr >= 2) {
        for (int x0 = 0; x0 < fullW; x0 += b) fillArea(img, x0, fullH, b, hr, x0, fullH);
        if (wr >= 2) fillArea(img, fullW, fullH, wr, hr, fullW, fullH);
    }
    return 0;
}
