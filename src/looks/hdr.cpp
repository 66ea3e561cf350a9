// HDR looks that re-map the studio luma of a frame: global tone curves (power, logarithmic,
// adaptive logarithmic, log-average), local histogram equalisation and a block-average
// light map. Each works in place and rebuilds B, G, R from the new luma and the pixel's own
// colour differences.
#include <cmath>
#include <cstdint>

#include "looks/hdr.h"
#include "framework/zeroed_buffer.h"
#include "looks/toolkit.h"

namespace {

using namespace morvane::looks;
using morvane::looks::hdr::classify;
using morvane::looks::hdr::Frame;

struct LumaStats {
    int min = 235, max = 16;
    int64_t sum = 0;
};

using morvane::looks::hdr::kRowChunk;
using morvane::looks::hdr::studioLumaRow;
using morvane::looks::hdr::studioRebuildRow;

// Stores every pixel's studio luma in its alpha byte and returns its range and sum.
LumaStats storeLuma(AME_IMAGE* img) {
    LumaStats s;
    int32_t luma[kRowChunk];
    for (int y = 0; y < img->height; ++y) {
        uint8_t* rowPx = row(img, y);
        for (int x0 = 0; x0 < img->width; x0 += kRowChunk) {
            const int n = img->width - x0 < kRowChunk ? img->width - x0 : kRowChunk;
            uint8_t* p = rowPx + size_t(4) * x0;
            studioLumaRow(p, n, luma);
            int lo = s.min, hi = s.max;
            int64_t sum = 0;
            for (int i = 0; i < n; ++i) {
                const int l = luma[i];
                p[4 * i + 3] = static_cast<uint8_t>(l);
                lo = l < lo ? l : lo;
                hi = l > hi ? l : hi;
                sum += l;
            }
            s.min = lo;
            s.max = hi;
            s.sum += sum;
        }
    }
    return s;
}

// Rebuilds every pixel with the luma table[alpha]; alpha then becomes newAlpha, or stays
// when newAlpha is negative.
void rebuildFromAlpha(AME_IMAGE* img, const int* table, int newAlpha) {
    int32_t luma[kRowChunk];
    for (int y = 0; y < img->height; ++y) {
        uint8_t* rowPx = row(img, y);
        for (int x0 = 0; x0 < img->width; x0 += kRowChunk) {
            const int n = img->width - x0 < kRowChunk ? img->width - x0 : kRowChunk;
            uint8_t* p = rowPx + size_t(4) * x0;
            for (int i = 0; i < n; ++i) luma[i] = table[p[4 * i + 3]];
            studioRebuildRow(p, luma, n);
            if (newAlpha >= 0)
                for (int i = 0; i < n; ++i) p[4 * i + 3] = static_cast<uint8_t>(newAlpha);
        }
    }
}

void identity(int* table) {
    for (int i = 0; i < 256; ++i) table[i] = i;
}

int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A real value truncated and limited to 0..255 (NaN gives 0); the limits are applied
// before the conversion, which gives the same integers wherever the conversion is defined.
int truncByte(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<int>(v);
}

// Pixel counts of a sliding window over the luma levels, kept as 16 coarse bins of 16
// levels beside the fine bins, so the count up to a level and the smallest level each take
// a few dozen steps.
struct WindowHistogram {
    int fine[256];
    int coarse[16];
    void clear() {
        for (int& v : fine) v = 0;
        for (int& v : coarse) v = 0;
    }
    void add(int level) {
        ++fine[level];
        ++coarse[level >> 4];
    }
    void remove(int level) {
        --fine[level];
        --coarse[level >> 4];
    }
    // Pixels with a level in 16..level.
    int countFrom16(int level) const {
        int n = 0;
        const int top = level >> 4;
        for (int c = 1; c < top; ++c) n += coarse[c];
        if (top >= 1) {
            for (int i = top << 4; i <= level; ++i) n += fine[i];
        } else {
            for (int i = 16; i <= level; ++i) n += fine[i];
        }
        return n;
    }
    // The smallest level present, or start when none below it is.
    int smallest(int start) const {
        for (int c = 0; c < 16; ++c) {
            if (coarse[c] == 0) continue;
            for (int i = c << 4;; ++i)
                if (fine[i] != 0) return i < start ? i : start;
        }
        return start;
    }
};

// Y' = T[Y] of the block-average map: (int)(pow(p, e) * 219 + 16) with p = (Y - 16) / 219
// and e = a / 128, both in single precision around a double pow, for every studio luma Y
// and map value a. Built once.
struct AverageLightTable {
    uint8_t v[220 * 256];
    AverageLightTable() {
        for (int l = 16; l <= 235; ++l) {
            const float p = static_cast<float>(l - 16) / 219.0f;
            for (int a = 0; a < 256; ++a) {
                const float e = static_cast<float>(a) / 128.0f;
                const float f =
                    static_cast<float>(std::pow(static_cast<double>(p), static_cast<double>(e)));
                v[(l - 16) * 256 + a] = static_cast<uint8_t>(static_cast<int>(f * 219.0f + 16.0f));
            }
        }
    }
};

const uint8_t* averageLightTable() {
    static const AverageLightTable table;
    return table.v;
}

}  // namespace

extern "C" {

int HdrForNew(AME_IMAGE*) { return kOk; }

int CeHDR(AME_IMAGE*) { return kOk; }

int CeHDRSoft(AME_IMAGE* img) {
    const Frame kind = classify(img);
    if (kind == Frame::Bad) return kNoFrame;
    if (kind == Frame::Empty) return kOk;
    const LumaStats s = storeLuma(img);
    // One luma level has nothing to stretch (the curve's scale would be 0): the colours
    // stay and alpha holds the luma as on every other frame.
    if (s.max == s.min) return kOk;
    const int64_t mean = s.sum / (int64_t(img->width) * img->height);
    const float fmean = static_cast<float>(mean);
    const float g = static_cast<float>(
        std::pow(static_cast<double>(static_cast<float>(s.max - s.min) / fmean), 0.8));
    // Only the levels of the frame are looked up; below the smallest the curve's base would
    // be negative.
    int table[256];
    identity(table);
    for (int l = s.min; l <= s.max; ++l) {
        const float q = static_cast<float>(l - s.min) / fmean;
        const float v =
            static_cast<float>(std::pow(static_cast<double>(q), 0.8)) / g * 219.0f + 16.0f;
        table[l] = clampInt(static_cast<int>(v), 16, 235);
    }
    rebuildFromAlpha(img, table, -1);
    return kOk;
}

int HdrEasy(AME_IMAGE* img) {
    const Frame kind = classify(img);
    if (kind == Frame::Bad) return kNoFrame;
    if (kind == Frame::Empty) return kOk;
    const LumaStats s = storeLuma(img);
    // A black frame (every luma 16) would take the log of 1 as its scale, 0.
    if (s.max <= 16) return kOk;
    const float scale = static_cast<float>(std::log(static_cast<double>(s.max - 16 + 1)));
    int table[256];
    identity(table);
    for (int l = 16; l <= s.max; ++l) {
        const float v =
            static_cast<float>(std::log(static_cast<double>(l - 16 + 1))) / scale * 219.0f + 16.0f;
        table[l] = static_cast<int>(v);
    }
    rebuildFromAlpha(img, table, -1);
    return kOk;
}

int CeHDRAlogMap(AME_IMAGE* img) {
    const Frame kind = classify(img);
    if (kind == Frame::Bad) return kNoFrame;
    if (kind == Frame::Empty) return kBadArgument;
    const LumaStats s = storeLuma(img);
    // The bias exponent is log(0.85) / log(0.5). The 0.1 in k (rather than 1) keeps the
    // look's dark, low-contrast rendering.
    const double bias = 0.23446525363702297;
    const double k = 0.1 / std::log10(static_cast<double>(s.max) + 1.0);
    int table[256];
    identity(table);
    for (int l = 16; l <= 235; ++l) {
        const double ratio = static_cast<double>(l) / static_cast<double>(s.max);
        const double v =
            std::log(l + 1.0) * k / std::log(8.0 * std::pow(ratio, bias) + 2.0) * 219.0 + 16.0;
        table[l] = clampInt(static_cast<int>(v), 16, 235);
    }
    rebuildFromAlpha(img, table, 205);
    return kOk;
}

int CeHDRAlogMap2(AME_IMAGE* img) {
    const Frame kind = classify(img);
    if (kind == Frame::Bad) return kNoFrame;
    if (kind == Frame::Empty) return kOk;
    double logSum = 0.0;
    int maxLuma = 0;
    // log((float)Y10 + 0.0001) per level, summed in double.
    double logOf[256];
    for (int i = 0; i < 256; ++i)
        logOf[i] = std::log(static_cast<double>(static_cast<float>(i)) + 0.0001);
    for (int y = 0; y < img->height; ++y) {
        const uint8_t* p = row(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) {
            const int l = luma10(p[2], p[1], p[0]);
            logSum += logOf[l];
            maxLuma = l > maxLuma ? l : maxLuma;
        }
    }
    // A black frame has no brightest level to scale by (k would be infinite).
    if (maxLuma == 0) return kOk;
    const double lavg = std::exp(logSum / (static_cast<double>(img->width) * img->height));
    const double k = 1.0 / std::log10(maxLuma / lavg + 1.0);
    const double ln5 = std::log(5.0);
    int table[256];
    for (int i = 0; i < 256; ++i) {
        const double x = i / lavg;
        const double a = std::log(x + 1.0) / ln5;
        const double b = std::exp(-std::log(x) / ln5);  // infinite at i = 0, giving 0
        table[i] = truncByte(std::pow(a * k / (b + 1.0), 0.8333333) * 255.0);
    }
    // The table is built on the 0..255 luma scale but looked up with the studio luma.
    int32_t luma[kRowChunk];
    for (int y = 0; y < img->height; ++y) {
        uint8_t* rowPx = row(img, y);
        for (int x0 = 0; x0 < img->width; x0 += kRowChunk) {
            const int n = img->width - x0 < kRowChunk ? img->width - x0 : kRowChunk;
            uint8_t* p = rowPx + size_t(4) * x0;
            studioLumaRow(p, n, luma);
            for (int i = 0; i < n; ++i) luma[i] = table[luma[i]];
            studioRebuildRow(p, luma, n);
        }
    }
    return kOk;
}

int CeHDRCloud(AME_IMAGE* img) {
    if (img == nullptr) return kNoFrame;
    return HistEqualLHE(img, 5);
}

int CeHDRCloud2(AME_IMAGE* img) {
    const Frame kind = classify(img);
    if (kind == Frame::Bad) return kNoFrame;
    if (kind == Frame::Empty) return kOk;
    const int r = 5;
    const int w = img->width, h = img->height;
    // Every window counts the luma of the unmodified frame, held in the alpha bytes until
    // the pass is done.
    storeLuma(img);
    WindowHistogram hist;
    for (int y = 0; y < h; ++y) {
        const int y0 = y - r > 0 ? y - r : 0, y1 = y + r < h - 1 ? y + r : h - 1;
        const int rows = y1 - y0 + 1;
        hist.clear();
        int lo = 0, hi = r < w - 1 ? r : w - 1;
        for (int yy = y0; yy <= y1; ++yy) {
            const uint8_t* q = row(img, yy);
            for (int xx = lo; xx <= hi; ++xx) hist.add(q[4 * xx + 3]);
        }
        uint8_t* rowPx = row(img, y);
        // The windows read only alpha, so each chunk of pixels is rebuilt once its new lumas
        // are known.
        int32_t newLuma[kRowChunk];
        for (int x = 0; x < w; ++x) {
            const int64_t n = int64_t(rows) * (hi - lo + 1);
            const int own = rowPx[4 * x + 3];
            const int mn = hist.smallest(235);
            // Can pass 235 (up to 454); the rebuild clamps the colours it gives.
            newLuma[x % kRowChunk] =
                static_cast<int32_t>(int64_t(hist.countFrom16(own)) * 219 / n + mn);
            if (x % kRowChunk == kRowChunk - 1 || x == w - 1) {
                const int x0 = x - x % kRowChunk;
                studioRebuildRow(rowPx + size_t(4) * x0, newLuma, x - x0 + 1);
            }
            const int nlo = x + 1 - r > 0 ? x + 1 - r : 0;
            const int nhi = x + 1 + r < w - 1 ? x + 1 + r : w - 1;
            for (; lo < nlo; ++lo)
                for (int yy = y0; yy <= y1; ++yy) hist.remove(row(img, yy)[4 * lo + 3]);
            while (hi < nhi) {
                ++hi;
                for (int yy = y0; yy <= y1; ++yy) hist.add(row(img, yy)[4 * hi + 3]);
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x) p[4 * x + 3] = 205;
    }
    return kOk;
}

int HdrAverageLight(AME_IMAGE* img) {
    const Frame kind = classify(img);
    if (kind == Frame::Bad) return kNoFrame;
    if (img->width < 16 || img->height < 16) return -6;
    const int w = img->width, h = img->height;
    const int bw = w / 16, bh = h / 16;
    // The 256 block means, then the 16 key rows of the light map.
    const auto memory = morvane::allocateBuffer<int>(256 + size_t(16) * w);
    if (memory == nullptr) return kNoMemory;
    int* mean = memory.get();
    int* keys = memory.get() + 256;
    for (int by = 0; by < 16; ++by)
        for (int bx = 0; bx < 16; ++bx) {
            int64_t sum = 0;
            for (int y = by * bh; y < (by + 1) * bh; ++y) {
                const uint8_t* p = row(img, y) + size_t(4) * bx * bw;
                for (int x = 0; x < bw; ++x, p += 4) sum += studioY(p[2], p[1], p[0]);
            }
            mean[by * 16 + bx] = static_cast<int>(sum / (int64_t(bw) * bh));
        }
    int lo = 235, hi = 16;
    for (int i = 0; i < 256; ++i) {
        lo = mean[i] < lo ? mean[i] : lo;
        hi = mean[i] > hi ? mean[i] : hi;
    }
    const uint8_t* curve = averageLightTable();
    const int blockW = 16 * bw, blockH = 16 * bh;
    const bool flat = hi == lo;
    if (!flat)
        for (int i = 0; i < 256; ++i) mean[i] = (mean[i] - lo) * 219 / (hi - lo) + 16;
    // Key row k runs across block row k: each block ramps from its left neighbour's value
    // (128 before the first) towards its own; columns past the blocks take the last value.
    for (int k = 0; k < 16 && !flat; ++k) {
        int* key = keys + size_t(k) * w;
        for (int x = 0; x < w; ++x) {
            const int c = x / bw;
            if (c >= 16) {
                key[x] = mean[k * 16 + 15];
                continue;
            }
            const int prev = c == 0 ? 128 : mean[k * 16 + c - 1];
            const int off = x - c * bw;
            key[x] = (bw * prev + off * (mean[k * 16 + c] - prev)) / bw;
        }
    }
    // Rows between key rows blend the two; rows below the last key row fade towards 128 at
    // the bottom edge. Block pixels take their new luma through the map and alpha 205;
    // pixels outside the blocks keep their colours and hold the map value.
    //
    // When every block has the same mean there is no map: the map's neutral value (128, an
    // exponent of 1) stands in for it, rather than whatever the alpha bytes held before,
    // and only the block pixels are written.
    int32_t luma[kRowChunk], light[kRowChunk];
    for (int y = 0; y < (flat ? blockH : h); ++y) {
        uint8_t* rowPx = row(img, y);
        const int k = y / bh;
        const int off = y - k * bh;
        const int* upper = keys + size_t(k < 15 ? k : 15) * w;
        const int* lower = k < 15 ? keys + size_t(k + 1) * w : nullptr;
        const int fadeRows = h - 15 * bh, fadeOff = y - 15 * bh;
        for (int x0 = 0; x0 < (flat ? blockW : w); x0 += kRowChunk) {
            const int n =
                (flat ? blockW : w) - x0 < kRowChunk ? (flat ? blockW : w) - x0 : kRowChunk;
            uint8_t* p = rowPx + size_t(4) * x0;
            if (flat) {
                for (int i = 0; i < n; ++i) light[i] = 128;
            } else if (off == 0 && k <= 15) {
                for (int i = 0; i < n; ++i) light[i] = upper[x0 + i];
            } else if (lower != nullptr) {
                for (int i = 0; i < n; ++i)
                    light[i] = (upper[x0 + i] * (bh - off) + lower[x0 + i] * off) / bh;
            } else {
                for (int i = 0; i < n; ++i)
                    light[i] = (upper[x0 + i] * (h - y) + fadeOff * 128) / fadeRows;
            }
            // Pixels x0 .. x0 + inside - 1 lie inside the blocks.
            const int inside =
                y >= blockH ? 0 : (blockW - x0 < n ? (blockW - x0 > 0 ? blockW - x0 : 0) : n);
            studioLumaRow(p, inside, luma);
            for (int i = 0; i < inside; ++i) luma[i] = curve[(luma[i] - 16) * 256 + light[i]];
            studioRebuildRow(p, luma, inside);
            for (int i = 0; i < inside; ++i) p[4 * i + 3] = 205;
            for (int i = inside; i < n; ++i) p[4 * i + 3] = static_cast<uint8_t>(light[i]);
        }
    }
    return kOk;
}

}  // extern "C"
