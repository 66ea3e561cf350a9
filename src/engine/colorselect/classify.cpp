// Hue classes: counting the families of a region, greying all but the winning family, and
// picking the dominant colour round a point.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/colorselect/colorselect.h"

namespace morvane {
namespace {

inline uint32_t greyWord(uint32_t v) {
    const int y = luma10((v >> 16) & 255, (v >> 8) & 255, v & 255);
    return (v & 0xFF000000u) | static_cast<uint32_t>(y) * 0x010101u;
}

}  // namespace

int winningClass(const int* counts) {
    int best = 0;
    int bestCount = counts[0] + counts[7];
    for (int c = 1; c < g_DecolorIntervalNum; ++c) {
        if (counts[c] > bestCount) {
            best = c;
            bestCount = counts[c];
        }
    }
    return counts[kGreyClass] >= bestCount ? 7 : best;
}

int DropPixelRGBOYCP(uint8_t r, uint8_t g, uint8_t b, int* counts) {
    const int cls = classOfHue(classHue(r, g, b));
    ++counts[cls];
    return cls;
}

void DoDecolorizationRGBOYCP(uint8_t* bits, int width, int height, int stride, int* counts) {
    const int cls = winningClass(counts);
    const bool allGrey = cls >= g_DecolorIntervalNum;
    const Ranges keep = rangesOfClass(cls);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bits + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            const int r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
            if (!allGrey) {
                const int hue = classHue(r, g, b);
                if (hue == kNoColourHue || keep.contains(hue)) continue;
            }
            v = greyWord(v);
            std::memcpy(row + 4 * x, &v, 4);
        }
    }
}

tag_ACOLOR GetColorSelected(AME_IMAGE* img, int x, int y, int r) {
    // The box is clamped in 64 bits: a point far outside gives an empty box, not overflow.
    const int64_t x0 = std::max<int64_t>(int64_t{x} - r, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{x} + r, img->width);
    const int64_t y0 = std::max<int64_t>(int64_t{y} - r, 0);
    const int64_t y1 = std::min<int64_t>(int64_t{y} + r, img->height);

    int counts[kClassCount] = {};
    for (int64_t yy = y0; yy < y1; ++yy) {
        const uint8_t* p = img->bits + yy * img->stride + x0 * 4;
        for (int64_t xx = x0; xx < x1; ++xx, p += 4) DropPixelRGBOYCP(p[2], p[1], p[0], counts);
    }
    const int cls = winningClass(counts);
    const tag_ACOLOR classByte = static_cast<tag_ACOLOR>(cls) << 24;

    // The first pixel of the family, compared on the class-hue scale of the ranges (the
    // grey class looks for hue 512, the hue of pixels without colour).
    const Ranges want = rangesOfClass(cls);
    for (int64_t yy = y0; yy < y1; ++yy) {
        const uint8_t* p = img->bits + yy * img->stride + x0 * 4;
        for (int64_t xx = x0; xx < x1; ++xx, p += 4) {
            if (want.contains(classHue(p[2], p[1], p[0])))
                return classByte | static_cast<tag_ACOLOR>(p[2]) << 16 |
                       static_cast<tag_ACOLOR>(p[1]) << 8 | p[0];
        }
    }
    return classByte;
}

}  // namespace morvane
