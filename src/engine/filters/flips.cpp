// Flips and mirrors of whole 4-byte pixels; whole rows move as stride bytes.
#include <algorithm>
#include <cstring>

#include "engine/filters/pixel_loop.h"
#include "engine/filters/pixelmaps.h"

using morvane::frameRow;

namespace {

// Both words are loaded before either is stored, and memcpy keeps the access valid at any
// alignment.
inline void swapPixel(uint8_t* a, uint8_t* b) {
    uint32_t u, v;
    std::memcpy(&u, a, 4);
    std::memcpy(&v, b, 4);
    std::memcpy(a, &v, 4);
    std::memcpy(b, &u, 4);
}

// The two ends walk inward until they meet: width 5 swaps 0 with 4 and 1 with 3, leaving column 2.
void reverseRow(uint8_t* row, int w) {
    for (int x = 0, e = w - 1; x < e; ++x, --e) swapPixel(row + 4 * x, row + 4 * e);
}

}  // namespace

int DoFilterFlipX(AME_IMAGE* img, AME_INST*) {
    for (int y = 0; y < img->height; ++y) reverseRow(frameRow(img, y), img->width);
    return 0;
}

int DoFilterFlipY(AME_IMAGE* img, AME_INST*) {
    // Rows are swapped in place, so the flip needs no scratch row and cannot fail.
    const int h = img->height;
    // Stopping at h / 2 matters, since going on would swap each pair back; an odd middle row
    // stays.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* top = frameRow(img, y);
        std::swap_ranges(top, top + img->stride, frameRow(img, h - 1 - y));
    }
    return 0;
}

// A half turn: (x, y) trades places with (w - 1 - x, h - 1 - y), alpha included.
int DoFilterFlipA(AME_IMAGE* img, AME_INST*) {
    const int w = img->width, h = img->height;
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* top = frameRow(img, y);
        uint8_t* bottom = frameRow(img, h - 1 - y);
        for (int x = 0; x < w; ++x) swapPixel(top + 4 * x, bottom + 4 * (w - 1 - x));
    }
    // The middle row is its own partner, so it is reversed by half-row swaps; a full-width pass
    // would undo itself.
    if (h % 2 == 1) reverseRow(frameRow(img, h / 2), w);
    return 0;
}

int DoFilterMirrorX(AME_IMAGE* img, AME_INST*) {
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* row = frameRow(img, y);
        // The left half overwrites the right, whose pixels are lost.
        for (int x = 0; x < w / 2; ++x) std::memcpy(row + 4 * (w - 1 - x), row + 4 * x, 4);
    }
    return 0;
}

int DoFilterMirrorY(AME_IMAGE* img, AME_INST*) {
    const int h = img->height;
    // Here y stays below h - 1 - y, so source and target rows differ.
    for (int y = 0; y < h / 2; ++y)
        std::memcpy(frameRow(img, h - 1 - y), frameRow(img, y), static_cast<size_t>(img->stride));
    return 0;
}
