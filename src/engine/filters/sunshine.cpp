// Sunshine: a disc of light added round a point, brightest at the centre.
#include <algorithm>

#include "engine/filters/pixel_loop.h"
#include "engine/filters/pixelmaps.h"

int DoFilterSunShine(AME_IMAGE* img, AME_INST* inst) {
    const int64_t w = img->width, h = img->height;
    const int64_t strength = limit_min_max(inst->param1, 0, 100);
    const int64_t m = std::min(w, h);
    // A percentage of half the shorter side, so the disc is never wider than the frame's shorter
    // side.
    const int64_t r = limit_min_max(inst->param2, 0, 100) * m / 200;
    const int64_t cx = limit_min_max(inst->posX, 0, 100) * w / 100;
    const int64_t cy = limit_min_max(inst->posY, 0, 100) * h / 100;
    // A wider disc gets a dimmer centre: with m = 200, param2 = 50 and full strength, r is 50 and
    // peak is 256 - 64 = 192. There r2 = 2500 gives n = 12, so the centre gains 2500 * 192 >> 12 =
    // 117.
    const int64_t peak = (256 - (r * 256) / m) * strength / 100;
    const int64_t r2 = r * r;
    int n = 1;  // bits of r², so that (r² - d²) * peak >> n stays below peak
    while ((r2 >> n) != 0) ++n;
    // The box is cut to the frame, with exclusive ends, because the centre may lie on an edge.
    const int64_t y0 = std::max<int64_t>(cy - r, 0), y1 = std::min(cy + r, h);
    const int64_t x0 = std::max<int64_t>(cx - r, 0), x1 = std::min(cx + r, w);
    for (int64_t y = y0; y < y1; ++y) {
        uint8_t* row = morvane::frameRow(img, static_cast<int>(y));
        const int64_t dy2 = (y - cy) * (y - cy);
        for (int64_t x = x0; x < x1; ++x) {
            const int64_t d2 = (x - cx) * (x - cx) + dy2;
            // Skipping the corners of the box keeps r2 - d2 positive, so light is only ever added;
            // byte 3 of the pixel is left alone.
            if (d2 >= r2) continue;
            const int add = static_cast<int>(((r2 - d2) * peak) >> n);
            uint8_t* p = row + 4 * x;
            p[0] = clip_byte[p[0] + add];
            p[1] = clip_byte[p[1] + add];
            p[2] = clip_byte[p[2] + add];
        }
    }
    return 0;
}
