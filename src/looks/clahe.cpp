// Contrast-limited adaptive histogram equalisation and its two frame wrappers.
#include "looks/clahe.h"

#include <cstring>
#include <new>

#include "looks/toolkit.h"

namespace morvane {
namespace looks {
namespace {

// Clips one tile's histogram at clip and hands the excess back to the levels, in two
// rounds; what the second round cannot place is dropped.
void clipHistogram(int32_t* hist, int64_t n, int minVal, int maxVal) {
    // The limit is four times the average count per level. A 64 x 64 tile over 256 levels has 4096
    // / 256 = 16 on average, so clip is 64.
    const int bins = maxVal - minVal + 1;
    int64_t clip = (n / bins) * 4;
    // A tile with fewer pixels than levels (a narrow last tile) would clip every level to 0
    // and map the whole tile to minVal.
    if (n / bins == 0) {
        // Multiplying before dividing keeps a usable limit here: 200 pixels over 256 levels give
        // 800 / 256 = 3. Under 64 pixels even that is 0, hence the floor of 1.
        clip = (4 * n) / bins;
        if (clip < 1) clip = 1;
    }
    int64_t total = 0;
    // counter starts as the number of levels and drops for each one cut at the limit, so it ends
    // as the number of levels that can still take excess.
    int64_t counter = bins;
    for (int i = minVal; i <= maxVal; ++i) {
        if (hist[i] > clip) {
            total += hist[i] - clip;
            hist[i] = static_cast<int32_t>(clip);
            --counter;
        }
    }
    // The counter test also guards the division, since no level may be left to share the excess.
    // step is fixed before the loop, while total and counter change inside it for the second
    // round.
    if (total >= 1 && counter >= 1) {
        const int64_t step = total / counter;
        for (int i = minVal; i <= maxVal; ++i) {
            if (hist[i] + step > clip) {
                total -= clip - hist[i];
                hist[i] = static_cast<int32_t>(clip);
                --counter;
            } else {
                hist[i] = static_cast<int32_t>(hist[i] + step);
                total -= step;
            }
        }
    }
    // The remainder of the first division and the shares that hit the limit arrive here. When
    // total is smaller than counter, step is 0 and nothing moves.
    if (total >= 1 && counter >= 1) {
        const int64_t step = total / counter;
        for (int i = minVal; i <= maxVal; ++i) {
            const int64_t v = hist[i] + step;
            hist[i] = static_cast<int32_t>(v < clip ? v : clip);
        }
    }
}

// Turns a clipped histogram into its grey-level map, kept within the grey range: the two
// rounds can leave more counts than pixels, which would carry a level past maxVal.
void mapHistogram(int32_t* hist, int64_t n, int minVal, int maxVal) {
    // The histogram is overwritten by its own map, so the counts are gone afterwards. With 4096
    // pixels and range 0..255, a running count of 2048 maps to 2048 * 255 / 4096 = 127.
    int64_t cdf = 0;
    for (int i = 0; i < 256; ++i) {
        cdf += hist[i];
        int64_t m = cdf * (maxVal - minVal) / n + minVal;
        if (m > maxVal) m = maxVal;
        if (m < minVal) m = minVal;
        hist[i] = static_cast<int32_t>(m);
    }
}

// Band sizes along one axis: half a tile, whole tiles, then the two halves around the last.
int bands(int tile, int last, int count, int* size) {
    // size needs count + 1 entries. With tile 20, last 12 and count 4 the bands are 10, 20, 20, 16
    // and 6. Apart from the outer two, each band runs from one tile centre to the next, which is
    // what the interpolation needs.
    size[0] = tile / 2;
    for (int k = 1; k <= count - 2; ++k) size[k] = tile;
    size[count - 1] = (tile + last) / 2;
    size[count] = last / 2;
    return count + 1;
}

}  // namespace

// Works in two passes: the maps of all tiles are built from the untouched plane first, then each
// pixel is replaced by a blend of the maps of its nearest tiles. The passes can't be merged,
// because the second overwrites what the first counts.
int ClaheGray(uint8_t* plane, int height, int width, int nx, int ny, int maxVal, int minVal) {
    if (plane == nullptr) return kNoFrame;
    if (nx < 2 || nx > 16) nx = 8;
    if (ny < 2 || ny > 16) ny = 8;
    if (width < 1 || height < 1) return kBadArgument;
    // Tile sizes round up, so x / tw and y / th stay below nx and ny. Width 130 in 8 tiles gives
    // tw 17 and a last tile of 130 - 119 = 11.
    const int tw = (width + nx - 1) / nx, th = (height + ny - 1) / ny;
    // Rounding up takes at most 15 pixels from the last tile, so the minimum of 16 keeps lastW and
    // lastH at 1 or more and the pixel count n, a divisor later, above zero.
    if (tw < 16 || th < 16 || maxVal <= minVal || minVal < 0 || maxVal > 255) return kBadArgument;
    const int lastW = width - tw * (nx - 1), lastH = height - th * (ny - 1);
    int32_t* hist = new (std::nothrow) int32_t[static_cast<size_t>(nx) * ny * 256];
    if (hist == nullptr) return kNoMemory;
    std::memset(hist, 0, sizeof(int32_t) * static_cast<size_t>(nx) * ny * 256);
    auto tileOf = [&](int tx, int ty) { return hist + (static_cast<size_t>(ty) * nx + tx) * 256; };

    for (int y = 0; y < height; ++y) {
        const uint8_t* row = plane + static_cast<size_t>(y) * width;
        int32_t* tileRow = tileOf(0, y / th);
        for (int x = 0; x < width; ++x) ++tileRow[static_cast<size_t>(x / tw) * 256 + row[x]];
    }
    for (int ty = 0; ty < ny; ++ty)
        for (int tx = 0; tx < nx; ++tx) {
            // The last column and row hold fewer pixels, so n must be the real count for the limit
            // and the map to fit.
            const int64_t n = static_cast<int64_t>(tx == nx - 1 ? lastW : tw) * (ty == ny - 1 ? lastH : th);
            clipHistogram(tileOf(tx, ty), n, minVal, maxVal);
            mapHistogram(tileOf(tx, ty), n, minVal, maxVal);
        }

    // 17 entries hold the bands of the largest allowed grid, 16 tiles plus one.
    int rowBand[17], colBand[17];
    bands(th, lastH, ny, rowBand);
    bands(tw, lastW, nx, colBand);
    int y0 = 0;
    for (int by = 0; by <= ny; ++by) {
        const int H = rowBand[by];
        // In the outermost bands both neighbours are the same tile, so the blend runs along one
        // axis only, and in the corners a single map applies.
        const int upper = by == 0 ? 0 : by - 1;
        const int lower = by < ny ? by : ny - 1;
        int x0 = 0;
        for (int bx = 0; bx <= nx; ++bx) {
            const int W = colBand[bx];
            const int left = bx == 0 ? 0 : bx - 1;
            const int right = bx < nx ? bx : nx - 1;
            // A last tile one pixel wide or high gives a final band of 0, which would make area
            // zero.
            if (W > 0 && H > 0) {
                const int32_t* TL = tileOf(left, upper);
                const int32_t* TR = tileOf(right, upper);
                const int32_t* BL = tileOf(left, lower);
                const int32_t* BR = tileOf(right, lower);
                const int64_t area = static_cast<int64_t>(W) * H;
                for (int y = 0; y < H; ++y) {
                    uint8_t* p = plane + static_cast<size_t>(y0 + y) * width + x0;
                    for (int x = 0; x < W; ++x) {
                        const int v = p[x];
                        // Bilinear weights: in a band 20 wide, x = 5 takes 5 parts of the right
                        // map and 15 of the left. The weights sum to area, so the result stays
                        // between the four mapped values and fits a byte.
                        const int64_t top = static_cast<int64_t>(TR[v]) * x + static_cast<int64_t>(TL[v]) * (W - x);
                        const int64_t bottom = static_cast<int64_t>(BR[v]) * x + static_cast<int64_t>(BL[v]) * (W - x);
                        p[x] = static_cast<uint8_t>((top * (H - y) + bottom * y) / area);
                    }
                }
            }
            x0 += W;
        }
        y0 += H;
    }
    delete[] hist;
    return kOk;
}

}  // namespace looks
}  // namespace morvane

using namespace morvane::looks;

extern "C" {

int ClaheGrayImage(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    const int w = img->width, h = img->height;
    // ClaheGray wants rows of exactly w bytes, so the luma is gathered in a separate plane instead
    // of being worked on in the frame.
    uint8_t* plane = new (std::nothrow) uint8_t[static_cast<size_t>(w) * h];
    if (plane == nullptr) return kNoMemory;
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x, p += 4) plane[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(luma10(p[2], p[1], p[0]));
    }
    const int status = ClaheGray(plane, h, w, 8, 8, 255, 0);
    // The frame is written only on success, so a refused size leaves it as it was. With 8 tiles a
    // side, sides of 120 pixels or less are refused. Alpha is kept.
    if (status == kOk) {
        for (int y = 0; y < h; ++y) {
            uint8_t* p = row(img, y);
            for (int x = 0; x < w; ++x, p += 4) p[0] = p[1] = p[2] = plane[static_cast<size_t>(y) * w + x];
        }
    }
    delete[] plane;
    return status;
}

int ClaheYchannel(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    const int w = img->width, h = img->height;
    // The grid shrinks with the frame so that tiles keep at least 16 pixels: width 100 gives 6
    // tiles of 17. Sides under 48 pixels would leave fewer than 3 tiles and are refused.
    const int nx = w / 16 < 8 ? w / 16 : 8, ny = h / 16 < 8 ? h / 16 : 8;
    if (nx < 3 || ny < 3) return kBadArgument;
    uint8_t* plane = new (std::nothrow) uint8_t[static_cast<size_t>(w) * h];
    if (plane == nullptr) return kNoMemory;
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x, p += 4) plane[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(studioY(p[2], p[1], p[0]));
    }
    const int status = ClaheGray(plane, h, w, nx, ny, 235, 16);
    if (status == kOk) {
        for (int y = 0; y < h; ++y) {
            uint8_t* p = row(img, y);
            for (int x = 0; x < w; ++x, p += 4) {
                // Chroma is taken from the original pixel, so it must be computed before
                // studioToRgb stores the new colour at p. Only the luma has been equalised, within
                // 16..235.
                const int cb = studioCb(p[2], p[1], p[0]), cr = studioCr(p[2], p[1], p[0]);
                studioToRgb(plane[static_cast<size_t>(y) * w + x], cb, cr, p);
            }
        }
    }
    delete[] plane;
    return status;
}

}  // extern "C"
