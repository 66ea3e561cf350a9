// Random filters: noise dots, splash and film grain. Each frame draws new numbers from the
// library's generator; the running sums wrap as unsigned 32-bit values, of which only the
// low bits are used.
#include <cstring>

#include "engine/filters/pixel_loop.h"
#include "engine/filters/pixelmaps.h"
#include "framework/random.h"

using morvane::asr;
using morvane::frameRow;
using morvane::nextRandom;

namespace {

inline uint32_t draw() { return static_cast<uint32_t>(nextRandom()); }

}  // namespace

int DoFilterNoise(AME_IMAGE* img, AME_INST* inst) {
    const int m = limit_min_max(inst->param1, 0, 100) * 8 / 100;
    const int t = m * m;  // a pixel is hit when its random byte is below t
    uint32_t k = draw() & 1023;
    uint32_t a = draw() & 511;
    if (t == 0) return 0;  // nothing can be hit
    const int w = img->width, w4 = w & ~3;
    // A hit pixel becomes a light grey taken from its own channel sum; that value is also
    // the walk's next step.
    auto visit = [&](uint8_t* p, uint32_t index) {
        if (rand_byte[index & 1023] >= t) return;
        const uint8_t r = rand_byte[p[0] + p[1] + p[2]];
        p[0] = p[1] = p[2] = clip_byte[r + 128];
        a = r;
    };
    for (int y = 0; y < img->height; ++y) {
        uint8_t* row = frameRow(img, y);
        const uint32_t uy = static_cast<uint32_t>(y);
        int x0 = 0;
        for (; x0 < w4; x0 += 4) {
            const uint32_t base = static_cast<uint32_t>(x0) + uy;
            uint32_t s = k;
            for (int j = 0; j < 3; ++j) {
                s += a;
                visit(row + 4 * (x0 + j), base + s);
            }
            s += a;
            k = base + s;
            visit(row + 4 * (x0 + 3), k);
        }
        for (int x = w4; x < w; ++x) {
            k = k + a + static_cast<uint32_t>(x) + uy;
            visit(row + 4 * x, k);
        }
    }
    return 0;
}

int DoFilterSplash(AME_IMAGE* img, AME_INST* inst) {
    const int w = img->width, h = img->height;
    // Spread: at least 1 also on frames under 32 pixels wide, whose upper bound is 0.
    const int upper = static_cast<int>(static_cast<double>(static_cast<int64_t>(w) * 20) / 640.0);
    int s = limit_min_max(inst->param1 / 5, 1, upper);
    if (s < 1) s = 1;
    const int half = s >> 1;
    uint32_t r1 = draw(), r2 = draw();
    int offsets[64];
    for (int& o : offsets) o = half - static_cast<int>(draw() % static_cast<uint32_t>(s));
    // Offsets fold inward in the border bands, so that a pixel near an edge is taken from
    // inside; the source is also kept inside frames too small for the bands.
    auto fold = [half](int o, int pos, int size) {
        if (pos < half + 1) return asr(o + half + 1, 1);
        if (pos >= size - half - 1) return asr(o - half - 1, 1);
        return o;
    };
    auto clampTo = [](int v, int hi) { return v < 0 ? 0 : (v < hi ? v : hi); };
    // Columns half + 1 .. w - half - 2 take x + o unfolded, and it stays inside the row:
    // o lies in half - s + 1 .. half and s <= 2 half + 1, so x + o lies in 1 .. w - 2.
    const int innerFrom = half + 1;
    const int innerTo = w - half - 1 > innerFrom ? w - half - 1 : innerFrom;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = frameRow(img, y);
        // The source row of every offset, for this row.
        const uint8_t* source[64];
        for (int i = 0; i < 64; ++i)
            source[i] = frameRow(img, clampTo(y + fold(offsets[i], y, h), h - 1));
        auto edge = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                uint8_t* p = row + 4 * x;
                r1 += p[0];
                r2 += p[1];
                if (p[3] == 0) continue;
                const int sx = clampTo(x + fold(offsets[r1 & 63], x, w), w - 1);
                // The frame as it stands: pixels above and left may already be replaced.
                uint8_t px[4];
                std::memcpy(px, source[r2 & 63] + 4 * sx, 4);
                std::memcpy(p, px, 4);
            }
        };
        edge(0, innerFrom < w ? innerFrom : w);
        for (int x = innerFrom; x < innerTo; ++x) {
            uint8_t* p = row + 4 * x;
            r1 += p[0];
            r2 += p[1];
            if (p[3] == 0) continue;
            uint8_t px[4];
            std::memcpy(px, source[r2 & 63] + 4 * (x + offsets[r1 & 63]), 4);
            std::memcpy(p, px, 4);
        }
        edge(innerTo > innerFrom ? innerTo : (innerFrom < w ? innerFrom : w), w);
    }
    return 0;
}

int DoFilterFilmGrain(AME_IMAGE* img, AME_INST* inst) {
    const int n = limit_min_max(inst->param1, 1, 100);
    uint32_t sums[4];
    for (uint32_t& s : sums) s = draw();
    int grain[64];
    for (int& e : grain) e = (n >> 1) - static_cast<int>(draw() % static_cast<uint32_t>(n));
    auto visit = [&](uint8_t* p, uint32_t& s) {
        s += static_cast<uint32_t>(p[0] + p[1] + p[2]);
        const int d = grain[s & 63];
        p[0] = clip_byte[p[0] + d];
        p[1] = clip_byte[p[1] + d];
        p[2] = clip_byte[p[2] + d];
    };
    const int w = img->width, w4 = w & ~3;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* row = frameRow(img, y);
        int x = 0;
        for (; x < w4; x += 4)
            for (int j = 0; j < 4; ++j) visit(row + 4 * (x + j), sums[j]);
        for (; x < w; ++x) visit(row + 4 * x, sums[0]);
    }
    return 0;
}
