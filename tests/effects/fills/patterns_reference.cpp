// The background patterns as first written, one pixel at a time: the reference the
// vectorised patterns must equal byte for byte.
#include "effects/fills/patterns_reference.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "effects/fills/BackGroundEffect.h"
#include "framework/params.h"
#include "morvane/primitives.h"

namespace patterns_reference {
namespace {

using morvane::toInt;

uint64_t g_x = 123456789, g_y = 362436069, g_z = 521288629;

// The published xorshift generator, stepped one value at a time.
struct Draws {
    uint64_t next() {
        uint64_t t = g_x ^ (g_x << 16);
        t ^= t >> 5;
        t ^= t << 1;
        g_x = g_y;
        g_y = g_z;
        g_z = t ^ g_x ^ g_y;
        return g_z;
    }
};

inline uint8_t* px(unsigned char* buf, int w, int x, int y) {
    return buf + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
}

inline void copyColour(uint8_t* dst, const uint8_t* src) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
}

inline int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool usable(const unsigned char* buf, int w, int h) { return buf != nullptr && w > 0 && h > 0; }

size_t bytesOf(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }

// A copy of the buffer; empty when it cannot be had (the pattern then leaves the buffer).
std::vector<uint8_t> copyOf(const unsigned char* buf, int w, int h) {
    std::vector<uint8_t> copy;
    try {
        copy.assign(buf, buf + bytesOf(w, h));
    } catch (...) {
        copy.clear();
    }
    return copy;
}

void blur(unsigned char* buf, int w, int h, int radius) {
    if (radius > 0) gaussianBlurMulThread(buf, w, h, radius);
}

// The blur radius of the cells and bars: (level x 0.7 + 0.3) x min(w, h) / 8.8.
int cellBlurRadius(float level, int w, int h) {
    return toInt((level * 0.7 + 0.3) * (w < h ? w : h) / 8.8);
}

// A shape tile pattern: centres every `step` pixels from 0 while below size + step, a
// window of offsets -r .. r - 1 around each, pixels inside the buffer only. centreAt maps a
// centre to the pixel whose colour the tile takes; inside(dx, dy) is the shape test;
// outside(pixel) is applied to the window's other pixels.
template <class CentreAt, class Inside, class Outside>
void tiles(unsigned char* buf, int w, int h, int step, int r, CentreAt centreAt, Inside inside,
           Outside outside) {
    for (int64_t cy = 0; cy < static_cast<int64_t>(h) + step; cy += step) {
        for (int64_t cx = 0; cx < static_cast<int64_t>(w) + step; cx += step) {
            int sx, sy;
            centreAt(cx, cy, sx, sy);
            uint8_t colour[3];
            copyColour(colour, px(buf, w, sx, sy));
            // Only the part of the window inside the buffer is visited.
            const int64_t y0 = cy - r < 0 ? 0 : cy - r,
                          y1 = cy + r - 1 > h - 1 ? h - 1 : cy + r - 1;
            const int64_t x0 = cx - r < 0 ? 0 : cx - r,
                          x1 = cx + r - 1 > w - 1 ? w - 1 : cx + r - 1;
            for (int64_t y = y0; y <= y1; ++y) {
                for (int64_t x = x0; x <= x1; ++x) {
                    uint8_t* p = px(buf, w, static_cast<int>(x), static_cast<int>(y));
                    if (inside(x - cx, y - cy)) {
                        copyColour(p, colour);
                    } else {
                        outside(p);
                    }
                }
            }
        }
    }
}

inline int64_t tileSize(float level, float scale, int h, int divisor) {
    return toInt(static_cast<double>((level * scale + 1.0f) * static_cast<float>(h) /
                                     static_cast<float>(divisor)));
}

}  // namespace

void restartDraws() {
    g_x = 123456789;
    g_y = 362436069;
    g_z = 521288629;
}

void threeD(unsigned char* buf, int w, int h, float level) {
    if (!usable(buf, w, h)) return;
    const int cell = h / 10;
    if (cell == 0) return;  // cells need at least 10 rows
    std::vector<uint8_t> sharp = copyOf(buf, w, h);
    if (sharp.empty()) return;
    blur(buf, w, h, cellBlurRadius(level, w, h));
    const int inner = static_cast<int>(cell * 0.92);
    for (int y = 0; y < h; ++y) {
        const bool rowInside = (y % cell) <= inner;
        for (int x = 0; x < w; ++x) {
            if (rowInside && (x % cell) <= inner) continue;
            copyColour(px(buf, w, x, y), px(sharp.data(), w, x, y));
        }
    }
}

// Rings of a period of h / 8: the value added rises over each half period.
static void ringPattern(unsigned char* buf, int w, int h, bool diamond, int cx, int cy) {
    if (buf == nullptr || w < 1 || h < 1) return;
    const int period = h >> 3, half = h >> 4;
    if (period == 0) return;  // rings need at least 8 rows
    for (int y = 0; y < h; ++y) {
        const int64_t dy = static_cast<int64_t>(y) - cy;
        for (int x = 0; x < w; ++x) {
            const int64_t dx = static_cast<int64_t>(x) - cx;
            int64_t d;
            if (diamond) {
                d = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
            } else {
                d = toInt(
                    morvane::BackGroundEffect::qckSqrt(static_cast<float>(dx * dx + dy * dy)));
            }
            const int64_t m = d % period;
            const int64_t v = (m < half ? (m * 256) / period : ((m - half) * 256) / period) >> 1;
            uint8_t* p = px(buf, w, x, y);
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(p[c] + v > 255 ? 255 : p[c] + v);
        }
    }
}

void wave(unsigned char* buf, int w, int h, int cx, int cy, float) {
    ringPattern(buf, w, h, false, cx, cy);
}

void diamondWave(unsigned char* buf, int w, int h, int cx, int cy, float) {
    ringPattern(buf, w, h, true, cx, cy);
}

void mosic(unsigned char* buf, int w, int h, float level) {
    if (!usable(buf, w, h)) return;
    int64_t block = tileSize(level, 4.0f, h, 40);
    if (block < 1) block = 1;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        if (y % block != 0) {
            uint8_t* p = px(buf, w, 0, y);
            const uint8_t* above = p - rowBytes;
            for (int x = 0; x < w; ++x) copyColour(p + 4 * x, above + 4 * x);  // alpha stays
            continue;
        }
        uint8_t colour[3] = {0, 0, 0};
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px(buf, w, x, y);
            if (x % block == 0) copyColour(colour, p);
            copyColour(p, colour);
        }
    }
}

void blackNet(unsigned char* buf, int w, int h, float level) {
    if (!usable(buf, w, h)) return;
    int64_t cell = tileSize(level, 8.0f, h, 81);
    if (cell < 4) cell = 4;
    const int64_t half = cell / 2;
    for (int y = 0; y < h; ++y) {
        const bool rowIn = (y % cell) < half;
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px(buf, w, x, y);
            const int g = (p[0] + p[1] + p[2]) / 3;
            const int v = (rowIn && (x % cell) < half) ? g : g >> 1;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
        }
    }
}

void perspect(unsigned char* buf, int w, int h, float level) {
    if (!usable(buf, w, h)) return;
    std::vector<uint8_t> copy = copyOf(buf, w, h);
    if (copy.empty()) return;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int64_t sx = (2 * (static_cast<int64_t>(x) + y)) % w;
            const int64_t diff = static_cast<int64_t>(y) - x;
            const int64_t sy = (2 * (diff < 0 ? -diff : diff)) % h;
            copyColour(px(buf, w, x, y),
                       px(copy.data(), w, static_cast<int>(sx), static_cast<int>(sy)));
        }
    }
    blur(buf, w, h, toInt((w < h ? w : h) * static_cast<double>(level) / 8.8));
}

void hola(unsigned char* buf, int w, int h, float) {
    if (!usable(buf, w, h)) return;
    const int d = h / 6;
    const int step = h > 11 ? d : 3;
    const int r = d >> 1;
    const int64_t limit = (static_cast<int64_t>(d) * d) >> 2;
    // A centre past the last column or row reads inside the buffer: the column clamps to
    // w - 1 (changing only the last column of discs) and the row to h - 4, then to the frame.
    auto centre = [&](int64_t cx, int64_t cy, int& sx, int& sy) {
        sx = static_cast<int>(cx < w ? cx : w - 1);
        sy = clampInt(static_cast<int>(cy < h ? cy : h - 4), 0, h - 1);
    };
    tiles(
        buf, w, h, step, r, centre,
        [&](int64_t dx, int64_t dy) { return dx * dx + dy * dy < limit; }, [](uint8_t*) {});
}

void brick(unsigned char* buf, int w, int h, float level) {
    if (!usable(buf, w, h)) return;
    const int64_t s = tileSize(level, 4.0f, h, 40);
    // A size of 0 or below (a negative level too) takes the step of 3; the window is then
    // empty when s is negative.
    const int step = s > 0 ? static_cast<int>(s) : 3;
    const int r = static_cast<int>(s >> 1);
    const int64_t limit = (s * s) >> 2;
    auto centre = [&](int64_t cx, int64_t cy, int& sx, int& sy) {
        sx = static_cast<int>(cx < w - 1 ? cx : w - 1);
        sy = static_cast<int>(cy < h - 1 ? cy : h - 1);
    };
    tiles(
        buf, w, h, step, r, centre,
        [&](int64_t dx, int64_t dy) { return 2 * static_cast<__int128>(dx) * dy < limit; },
        [](uint8_t* p) {
            p[0] >>= 1;
            p[1] >>= 1;
            p[2] >>= 1;
        });
}

void oyster(unsigned char* buf, int w, int h, float level) {
    if (!usable(buf, w, h)) return;
    const int64_t s = tileSize(level, 4.0f, h, 20);
    const int64_t half = s >> 1;
    const int step = half > 0 ? static_cast<int>(half) : 2;
    const int r = static_cast<int>(half);
    const int64_t limit = (s * s) >> 2;
    auto centre = [&](int64_t cx, int64_t cy, int& sx, int& sy) {
        sx = clampInt(static_cast<int>(cx < w ? cx : w - 3), 0, w - 1);
        sy = clampInt(static_cast<int>(cy < h ? cy : h - 3), 0, h - 1);
    };
    tiles(
        buf, w, h, step, r, centre,
        [&](int64_t dx, int64_t dy) {
            return static_cast<__int128>(dx) * dx + static_cast<__int128>(dy) * dy < limit;
        },
        [](uint8_t*) {});
}

void diamondBlur(unsigned char* buf, int w, int h, float level) {
    if (!usable(buf, w, h)) return;
    const int64_t s = tileSize(level, 4.0f, h, 24);
    const int step = s > 0 ? static_cast<int>(s) : 4;
    const int r = static_cast<int>(s >> 1);
    auto centre = [&](int64_t cx, int64_t cy, int& sx, int& sy) {
        sx = clampInt(static_cast<int>(cx < w ? cx : w - 2), 0, w - 1);
        sy = clampInt(static_cast<int>(cy < h ? cy : h - 2), 0, h - 1);
    };
    tiles(
        buf, w, h, step, r, centre,
        [&](int64_t dx, int64_t dy) {
            const int64_t a = dx + dy, b = dx - dy;
            return (a < 0 ? -a : a) < r && (b < 0 ? -b : b) < r;
        },
        [](uint8_t*) {});
}

void frosted(unsigned char* buf, int w, int h, float level) {
    std::vector<int> table(100 * 100);
    Draws draws;
    for (int& v : table) v = static_cast<int>(draws.next() % 123455) + 1;
    if (!usable(buf, w, h)) return;
    std::vector<uint8_t> copy = copyOf(buf, w, h);
    if (copy.empty()) return;
    const int tile = h / 200 > 1 ? h / 200 : 1;
    int amp = toInt(static_cast<double>((level * 4.0f + 1.0f) * static_cast<float>(h >> 6)));
    if (amp < 3) amp = 3;
    std::vector<int> column;  // the table column of each x
    try {
        column.resize(static_cast<size_t>(w));
    } catch (...) {
        return;
    }
    for (int x = 0; x < w; ++x) column[static_cast<size_t>(x)] = (x / tile) % 100;
    for (int y = 0; y < h; ++y) {
        const int* trow = table.data() + ((y / tile) % 100) * 100;
        for (int x = 0; x < w; ++x) {
            const int d = trow[column[static_cast<size_t>(x)]] % amp;
            const int sx = x + d < w - 1 ? x + d : w - 1;
            const int sy = y + d < h - 1 ? y + d : h - 1;
            copyColour(px(buf, w, x, y), px(copy.data(), w, sx, sy));
        }
    }
}

void noise(unsigned char* buf, int w, int h, float level) {
    const int64_t k = static_cast<int64_t>(toInt(static_cast<double>(level * 256.0f))) * 50;
    std::vector<int> table(100 * 100);
    Draws draws;
    for (int& v : table) {
        // The draw's remainder is taken as a signed number before the shift to -1, 0, 1.
        const int64_t step = static_cast<int64_t>(draws.next() % 3) - 1;
        const int64_t e = (step * k) / 256;
        v = static_cast<int>(e > 255 ? 255 : (e < -255 ? -255 : e));
    }
    if (!usable(buf, w, h)) return;
    const int tile = h / 150 > 1 ? h / 150 : 1;
    std::vector<int> column;  // the table column of each x
    try {
        column.resize(static_cast<size_t>(w));
    } catch (...) {
        return;
    }
    for (int x = 0; x < w; ++x) column[static_cast<size_t>(x)] = (x / tile) % 100;
    for (int y = 0; y < h; ++y) {
        const int* trow = table.data() + ((y / tile) % 100) * 100;
        for (int x = 0; x < w; ++x) {
            const int add = trow[column[static_cast<size_t>(x)]];
            uint8_t* p = px(buf, w, x, y);
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(clampInt(p[c] + add, 0, 255));
        }
    }
}

void gaussianBar(unsigned char* buf, unsigned char* sharp, int w, int h, float) {
    if (!usable(buf, w, h) || sharp == nullptr) return;
    const int cell = h / 5;
    if (cell == 0) return;  // stripes need at least 5 rows
    const int threshold = static_cast<int>(cell * 0.8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((static_cast<int64_t>(x) + y) % cell > threshold)
                copyColour(px(buf, w, x, y), px(sharp, w, x, y));
}

void gaussianBar(unsigned char* buf, int w, int h, float level) {
    if (!usable(buf, w, h)) return;
    std::vector<uint8_t> sharp = copyOf(buf, w, h);
    if (sharp.empty()) return;
    blur(buf, w, h, cellBlurRadius(level, w, h));
    gaussianBar(buf, sharp.data(), w, h, level);
}

// Shifts rows (horizontal) or columns (vertical) by a sine of their position, reflecting at
// the edges and clamping what a reflection still leaves outside.
static void ripple(unsigned char* buf, int w, int h, float level, bool horizontal) {
    if (!usable(buf, w, h)) return;
    std::vector<uint8_t> copy = copyOf(buf, w, h);
    if (copy.empty()) return;
    float amp = (level * 0.8f + 0.01f) * static_cast<float>(h) / 10.0f;
    if (!(amp >= 3.0f)) amp = 3.0f;  // also for a NaN level
    const double k = 60.0 / h;
    const int n = horizontal ? w : h;
    auto reflect = [n](int64_t s) {
        if (s < 0) s = -s;
        if (s >= n) s = 2 * static_cast<int64_t>(n) - 2 - s;
        return static_cast<int>(s < 0 ? 0 : (s > n - 1 ? n - 1 : s));
    };
    // The shift depends only on the row (horizontal) or the column (vertical).
    std::vector<int> shift;
    try {
        shift.resize(static_cast<size_t>(horizontal ? h : w));
    } catch (...) {
        return;
    }
    for (size_t i = 0; i < shift.size(); ++i)
        shift[i] = toInt(std::sin(static_cast<double>(i) * k) * amp);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sx = x, sy = y;
            if (horizontal) {
                sx = reflect(x + static_cast<int64_t>(shift[static_cast<size_t>(y)]));
            } else {
                sy = reflect(y + static_cast<int64_t>(shift[static_cast<size_t>(x)]));
            }
            copyColour(px(buf, w, x, y), px(copy.data(), w, sx, sy));
        }
    }
}

void rippleH(unsigned char* buf, int w, int h, float level) { ripple(buf, w, h, level, true); }

void rippleV(unsigned char* buf, int w, int h, float level) { ripple(buf, w, h, level, false); }

void gray(unsigned char* buf, int w, int h, float) {
    if (!usable(buf, w, h)) return;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < n; ++i) {
        uint8_t* p = buf + 4 * i;
        const int s = p[0] + p[1] + p[2];
        p[0] = p[1] = p[2] = static_cast<uint8_t>(s < 512 ? s >> 1 : 255);
    }
}

}  // namespace patterns_reference
