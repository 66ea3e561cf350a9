// Focus colour: the colour kept round a point, through a mask picture or a disc with a faded
// ring, and grey everywhere else.
#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/colorselect/colorselect.h"
#include "framework/clamp.h"

namespace morvane {
namespace {

inline uint8_t* rowOf(AME_IMAGE* img, int64_t y) { return img->bits + y * img->stride; }

inline void greyPixel(uint8_t* p) {
    const uint8_t y = static_cast<uint8_t>(luma10(p[2], p[1], p[0]));
    p[0] = p[1] = p[2] = y;
}

// Greys the columns [x0, x1) of row y.
inline void greySpan(AME_IMAGE* img, int64_t y, int64_t x0, int64_t x1) {
    uint8_t* p = rowOf(img, y) + x0 * 4;
    for (int64_t i = 0; i < x1 - x0; ++i) {
        uint32_t v;
        std::memcpy(&v, p + 4 * i, 4);
        const uint32_t luma =
            static_cast<uint32_t>(luma10((v >> 16) & 255, (v >> 8) & 255, v & 255));
        v = (v & 0xFF000000u) | luma * 0x010101u;
        std::memcpy(p + 4 * i, &v, 4);
    }
}

// Greys everything outside the window [x0, x1) x [y0, y1) (already clamped to the frame;
// an empty window greys the whole frame).
void greyOutside(AME_IMAGE* img, int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
    const int64_t w = img->width;
    const bool empty = x0 >= x1 || y0 >= y1;
    for (int64_t y = 0; y < img->height; ++y) {
        if (empty || y < y0 || y >= y1) {
            greySpan(img, y, 0, w);
        } else {
            greySpan(img, y, 0, x0);
            greySpan(img, y, x1, w);
        }
    }
}

inline int64_t clampTo(int64_t v, int64_t lo, int64_t hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

void MakeAllGray(AME_IMAGE* img) { greyOutside(img, 0, 0, 0, 0); }

int FocusColor_BaseMap(AME_IMAGE* img, AME_IMAGE* mask, int px, int py) {
    const int64_t hw = mask->width >> 1, hh = mask->height >> 1;
    // Window in 64 bits: a point near the int limits must not overflow.
    const int64_t x0 = std::max<int64_t>(px - hw + 1, 0);
    const int64_t x1 = std::min<int64_t>(px + hw - 1, img->width - 1) + 1;
    const int64_t y0 = std::max<int64_t>(py - hh + 1, 0);
    const int64_t y1 = std::min<int64_t>(py + hh - 1, img->height - 1) + 1;
    greyOutside(img, x0, x1, y0, y1);
    // Inside the window the mask column is hw - 1 + (x - px), within 0..2 hw - 2, and the
    // mask row hh - 1 - (y - py), within 0..2 hh - 2: both inside the mask.
    for (int64_t y = y0; y < y1; ++y) {
        uint8_t* p = rowOf(img, y) + x0 * 4;
        const uint8_t* m =
            mask->bits + (hh - 1 - (y - py)) * mask->stride + (hw - 1 + (x0 - px)) * 4;
        const int64_t n = x1 - x0;
        for (int64_t i = 0; i < n; ++i) {
            uint32_t v;
            std::memcpy(&v, p + 4 * i, 4);
            const uint32_t k = m[4 * i];
            const uint32_t b = v & 255, g = (v >> 8) & 255, r = (v >> 16) & 255;
            const uint32_t luma = static_cast<uint32_t>(luma10(r, g, b)) * (256 - k);
            v = (v & 0xFF000000u) | ((b * k + luma) >> 8) | (((g * k + luma) >> 8) << 8) |
                (((r * k + luma) >> 8) << 16);
            std::memcpy(p + 4 * i, &v, 4);
        }
    }
    return 0;
}

int FocusColor_Cal(AME_IMAGE* img, int px, int py, int r, int level) {
    if (level < 0 || level > 7) return -1;
    const int L = g_sharp_level_table[level];
    const int s = g_sharp_move_table[level];
    const int64_t r2 = int64_t{r} + L;
    // The open square (px - R2, px + R2) x (py - R2, py + R2) clamped to the frame; its edge
    // lies at distance R2 and would turn grey anyway.
    int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (r2 > 0) {
        x0 = clampTo(px - r2 + 1, 0, img->width);
        x1 = clampTo(px + r2, 0, img->width);
        y0 = clampTo(py - r2 + 1, 0, img->height);
        y1 = clampTo(py + r2, 0, img->height);
    }
    greyOutside(img, x0, x1, y0, y1);
    // Squared distances in unsigned 64 bits: a point near the int limits puts |dx| close to
    // 2^32, and a sum past 2^64 (saturated) is beyond any R2^2 < 2^63 anyway.
    const uint64_t outer = static_cast<uint64_t>(r2 * r2);
    const uint64_t inner = static_cast<uint64_t>(int64_t{r} * r);
    for (int64_t y = y0; y < y1; ++y) {
        uint8_t* p = rowOf(img, y) + x0 * 4;
        const uint64_t dy = static_cast<uint64_t>(std::abs(y - py));
        const uint64_t dy2 = dy * dy;
        for (int64_t x = x0; x < x1; ++x, p += 4) {
            const uint64_t dx = static_cast<uint64_t>(std::abs(x - px));
            const uint64_t dx2 = dx * dx;
            const uint64_t d2 = dx2 + dy2 < dx2 ? UINT64_MAX : dx2 + dy2;
            if (d2 >= outer) {
                greyPixel(p);
            } else if (d2 > inner) {
                // The ring fades toward grey. Levels below 4 weigh the grey negatively; their
                // bytes are clamped.
                const int luma = luma10(p[2], p[1], p[0]) * (L - 20);
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<uint8_t>(clampByte(asr(luma + p[c] * 20, s)));
            }
        }
    }
    return 0;
}

}  // namespace morvane
