// Decolourisation through a keep mask: pixels of the winning hue family (and colourless
// ones) are tagged, the tags are widened by one pixel in the four directions, and what no
// tag covers turns grey.
#include <cstdint>
#include <cstring>

#include "engine/colorselect/colorselect.h"
#include "engine/decolor/decolor.h"

using namespace morvane::decolor;

extern "C" {

int MemSizeDecolorWithDilation(int width, int height) {
    if (width < 1 || height < 1) return 0;
    const int64_t size = int64_t{width} * height * 2;
    return size > INT32_MAX ? 0 : static_cast<int>(size);
}

void GenDecolorPixelTagMatrix(uint8_t* tags, int tagStride, int width, int height, uint8_t* bits,
                              int stride, int* counts) {
    if (tags == nullptr || counts == nullptr || height < 1) return;
    const int cls = morvane::winningClass(counts);
    if (cls >= morvane::g_DecolorIntervalNum) {
        if (tagStride > 0) std::memset(tags, 0, static_cast<size_t>(tagStride) * height);
        return;
    }
    if (bits == nullptr) return;
    const morvane::Ranges keep = morvane::rangesOfClass(cls);
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = rowOf(bits, y, stride);
        uint8_t* t = rowOf(tags, y, tagStride);
        for (int x = 0; x < width; ++x, p += 4) {
            const int hue = morvane::classHue(p[2], p[1], p[0]);
            // Every tag is written, so the plane needs no clearing beforehand.
            t[x] = hue == morvane::kNoColourHue || keep.contains(hue) ? 1 : 0;
        }
    }
}

void DilateBinaryImg(uint8_t* src, uint8_t* dst, int width, int height, int stride) {
    if (src == nullptr || dst == nullptr) return;
    for (int y = 1; y < height - 1; ++y) {
        const uint8_t* s = rowOf(src, y, stride);
        uint8_t* above = rowOf(dst, y - 1, stride);
        uint8_t* d = rowOf(dst, y, stride);
        uint8_t* below = rowOf(dst, y + 1, stride);
        for (int x = 1; x < width - 1; ++x) {
            if (s[x] != 1) continue;
            d[x - 1] = d[x] = d[x + 1] = 1;
            above[x] = below[x] = 1;
        }
    }
}

void DoDecolorizationWithDilation(uint8_t* tags, int tagStride, int width, int height,
                                  uint8_t* bits, int stride) {
    if (tags == nullptr || bits == nullptr) return;
    for (int y = 0; y < height; ++y) {
        const uint8_t* t = rowOf(tags, y, tagStride);
        uint8_t* p = rowOf(bits, y, stride);
        for (int x = 0; x < width; ++x, p += 4)
            if (t[x] == 0) greyPixel(p);
    }
}

}  // extern "C"
