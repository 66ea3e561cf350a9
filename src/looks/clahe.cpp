// Contrast-limited adaptive histogram equalisation and its two frame wrappers.
#include "looks/clahe.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define MORVANE_CLAHE_AVX2 1
#endif

#include "framework/zeroed_buffer.h"
#include "looks/toolkit.h"
#include "framework/vector_path.h"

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

// Counts the levels of rows y0 .. y1 - 1 into their tiles' histograms: each tile's columns
// as one run, spread over four partial histograms so that runs of one level do not wait on
// their own increments.
void countTiles(const uint8_t* plane, int width, int y0, int y1, int tw, int nx, int32_t* tileRow,
                uint32_t* part) {
    for (int tx = 0; tx < nx; ++tx) {
        const int x0 = tx * tw, x1 = x0 + tw < width ? x0 + tw : width;
        if (x0 >= x1) continue;
        std::memset(part, 0, sizeof(uint32_t) * 4 * 256);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* r = plane + static_cast<size_t>(y) * width;
            int x = x0;
            for (; x + 4 <= x1; x += 4) {
                ++part[r[x]];
                ++part[256 + r[x + 1]];
                ++part[512 + r[x + 2]];
                ++part[768 + r[x + 3]];
            }
            for (; x < x1; ++x) ++part[r[x]];
        }
        int32_t* hist = tileRow + static_cast<size_t>(tx) * 256;
        for (int v = 0; v < 256; ++v)
            hist[v] +=
                static_cast<int32_t>(part[v] + part[256 + v] + part[512 + v] + part[768 + v]);
    }
}

// One band's rows: each level v of a pixel at (x, y) of the W x H band takes
// ((TR[v] x + TL[v] (W - x)) (H - y) + (BR[v] x + BL[v] (W - x)) y) / (W H), rounded down,
// the division by an exact reciprocal.
struct Band {
    const int32_t *TL, *TR, *BL, *BR;
    int W, H;
};

void interpolateBand(uint8_t* plane, int width, int x0, int y0, const Band& b) {
    const int64_t W = b.W, H = b.H;
    const ExactDivider area(W * H);
    for (int y = 0; y < b.H; ++y) {
        uint8_t* p = plane + static_cast<size_t>(y0 + y) * width + x0;
        for (int x = 0; x < b.W; ++x) {
            const int v = p[x];
            const int64_t top = int64_t(b.TR[v]) * x + int64_t(b.TL[v]) * (W - x);
            const int64_t bottom = int64_t(b.BR[v]) * x + int64_t(b.BL[v]) * (W - x);
            p[x] = static_cast<uint8_t>(area(top * (H - y) + bottom * y));
        }
    }
}

#if defined(MORVANE_CLAHE_AVX2)
// The same for bands of at most 32767 pixels, eight pixels at a time: the four maps of a
// level, bytes each, are one 32-bit table entry, looked up once per pixel and spread into the
// pair of the two upper tiles' values and that of the two lower ones, as 16-bit values. Each
// pair times its pair of weights ((W - x)(H - y), x (H - y)) or ((W - x) y, x y), every one
// at most W H <= 32767, is one 16-bit multiply-add. The sums are at most 255 W H < 2^31,
// within the exact range of the reciprocal, which is taken with 32 x 32 -> 64-bit multiplies.
constexpr int64_t kMaxPairBand = 32767;

__attribute__((target("avx2"))) void interpolateBandAvx2(uint8_t* plane, int width, int x0, int y0,
                                                         const Band& b, int32_t* maps) {
    for (int v = 0; v < 256; ++v)
        maps[v] = static_cast<int32_t>(
            static_cast<uint32_t>(b.TL[v]) | (static_cast<uint32_t>(b.TR[v]) << 8) |
            (static_cast<uint32_t>(b.BL[v]) << 16) | (static_cast<uint32_t>(b.BR[v]) << 24));
    const int W = b.W, H = b.H;
    const ExactDivider area(int64_t(W) * H);
    const __m256i m = _mm256_set1_epi64x(static_cast<int64_t>(area.m));
    const __m128i shift = _mm_cvtsi32_si128(area.s);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Bytes 0, 1 (TL, TR) and 2, 3 (BL, BR) of each entry to 16-bit values.
    const __m256i upperBytes =
        _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1, 0, -1, 1, -1, 4,
                         -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1);
    const __m256i lowerBytes =
        _mm256_setr_epi8(2, -1, 3, -1, 6, -1, 7, -1, 10, -1, 11, -1, 14, -1, 15, -1, 2, -1, 3, -1,
                         6, -1, 7, -1, 10, -1, 11, -1, 14, -1, 15, -1);
    for (int y = 0; y < H; ++y) {
        uint8_t* p = plane + static_cast<size_t>(y0 + y) * width + x0;
        // Weight pairs of pixels 0 .. 7, then moved on by eight pixels per block.
        const __m256i wx = _mm256_sub_epi32(_mm256_set1_epi32(W), lane);
        const __m256i up = _mm256_set1_epi32(H - y), down = _mm256_set1_epi32(y);
        __m256i wUpper = _mm256_or_si256(_mm256_mullo_epi32(wx, up),
                                         _mm256_slli_epi32(_mm256_mullo_epi32(lane, up), 16));
        __m256i wLower = _mm256_or_si256(_mm256_mullo_epi32(wx, down),
                                         _mm256_slli_epi32(_mm256_mullo_epi32(lane, down), 16));
        const __m256i stepUpper = _mm256_set1_epi32(
            static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(-8 * (H - y))) |
                                 (static_cast<uint32_t>(8 * (H - y)) << 16)));
        const __m256i stepLower = _mm256_set1_epi32(
            static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(-8 * y)) |
                                 (static_cast<uint32_t>(8 * y) << 16)));
        int x = 0;
        for (; x + 8 <= W; x += 8) {
            // Eight loads rather than a gather instruction, which is slower on many processors.
            const uint8_t* v = p + x;
            const __m256i g = _mm256_setr_epi32(maps[v[0]], maps[v[1]], maps[v[2]], maps[v[3]],
                                                maps[v[4]], maps[v[5]], maps[v[6]], maps[v[7]]);
            const __m256i num =
                _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(g, upperBytes), wUpper),
                                 _mm256_madd_epi16(_mm256_shuffle_epi8(g, lowerBytes), wLower));
            const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(num, m), shift);
            const __m256i odd =
                _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(num, 32), m), shift);
            const __m256i q = _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
            const __m256i q16 = _mm256_packus_epi32(q, q);     // per lane: 4 words, twice
            const __m256i q8 = _mm256_packus_epi16(q16, q16);  // per lane: 4 bytes, four times
            const uint32_t lo = static_cast<uint32_t>(_mm256_cvtsi256_si32(q8));
            const uint32_t hi = static_cast<uint32_t>(_mm256_extract_epi32(q8, 4));
            std::memcpy(p + x, &lo, 4);
            std::memcpy(p + x + 4, &hi, 4);
            wUpper = _mm256_add_epi16(wUpper, stepUpper);
            wLower = _mm256_add_epi16(wLower, stepLower);
        }
        for (; x < W; ++x) {
            const int v = p[x];
            const int64_t top = int64_t(b.TR[v]) * x + int64_t(b.TL[v]) * (W - x);
            const int64_t bottom = int64_t(b.BR[v]) * x + int64_t(b.BL[v]) * (W - x);
            p[x] = static_cast<uint8_t>(area(top * (H - y) + bottom * y));
        }
    }
}
#endif

}  // namespace

int ClaheGray(uint8_t* plane, int height, int width, int nx, int ny, int maxVal, int minVal) {
    if (plane == nullptr) return kNoFrame;
    if (nx < 2 || nx > 16) nx = 8;
    if (ny < 2 || ny > 16) ny = 8;
    if (width < 1 || height < 1) return kBadArgument;
    const int tw = (width + nx - 1) / nx, th = (height + ny - 1) / ny;
    if (tw < 16 || th < 16 || maxVal <= minVal || minVal < 0 || maxVal > 255) return kBadArgument;
    const int lastW = width - tw * (nx - 1), lastH = height - th * (ny - 1);
    const auto histograms = morvane::allocateBuffer<int32_t>(static_cast<size_t>(nx) * ny * 256);
    if (!histograms) return kNoMemory;
    int32_t* hist = histograms.get();
    std::memset(hist, 0, sizeof(int32_t) * static_cast<size_t>(nx) * ny * 256);
    auto tileOf = [&](int tx, int ty) { return hist + (static_cast<size_t>(ty) * nx + tx) * 256; };

    {
        uint32_t part[4 * 256];
        for (int ty = 0; ty < ny; ++ty) {
            const int y0 = ty * th, y1 = y0 + th < height ? y0 + th : height;
            if (y0 < y1) countTiles(plane, width, y0, y1, tw, nx, tileOf(0, ty), part);
        }
    }
    for (int ty = 0; ty < ny; ++ty)
        for (int tx = 0; tx < nx; ++tx) {
            const int64_t n =
                static_cast<int64_t>(tx == nx - 1 ? lastW : tw) * (ty == ny - 1 ? lastH : th);
            clipHistogram(tileOf(tx, ty), n, minVal, maxVal);
            mapHistogram(tileOf(tx, ty), n, minVal, maxVal);
        }

    int rowBand[17], colBand[17];
    bands(th, lastH, ny, rowBand);
    bands(tw, lastW, nx, colBand);
#if defined(MORVANE_CLAHE_AVX2)
    const bool avx2 = vectorPath() == VectorPath::Avx2;
    int32_t maps[256];
#endif
    int y0 = 0;
    for (int by = 0; by <= ny; ++by) {
        const int H = rowBand[by];
        const int upper = by == 0 ? 0 : by - 1;
        const int lower = by < ny ? by : ny - 1;
        int x0 = 0;
        for (int bx = 0; bx <= nx; ++bx) {
            const int W = colBand[bx];
            const int left = bx == 0 ? 0 : bx - 1;
            const int right = bx < nx ? bx : nx - 1;
            if (W > 0 && H > 0) {
                const Band band{tileOf(left, upper),
                                tileOf(right, upper),
                                tileOf(left, lower),
                                tileOf(right, lower),
                                W,
                                H};
#if defined(MORVANE_CLAHE_AVX2)
                if (avx2 && int64_t(W) * H <= kMaxPairBand)
                    interpolateBandAvx2(plane, width, x0, y0, band, maps);
                else
#endif
                    interpolateBand(plane, width, x0, y0, band);
            }
            x0 += W;
        }
        y0 += H;
    }
    return kOk;
}

}  // namespace looks
}  // namespace morvane

using namespace morvane::looks;

namespace {

// The Y10 plane of a frame and the plane written back to B, G and R (alpha kept), as
// loops over whole pixels that vectorise.
__attribute__((always_inline)) inline void lumaPlane(const AME_IMAGE* img, uint8_t* plane) {
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        const uint8_t* __restrict p =
            img->bits + static_cast<size_t>(y) * static_cast<size_t>(img->stride);
        uint8_t* __restrict d = plane + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            d[x] = static_cast<uint8_t>(luma10(p[4 * x + 2], p[4 * x + 1], p[4 * x]));
    }
}

__attribute__((always_inline)) inline void greyToFrame(const uint8_t* plane, AME_IMAGE* img) {
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* __restrict p =
            img->bits + static_cast<size_t>(y) * static_cast<size_t>(img->stride);
        const uint8_t* __restrict d = plane + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            uint32_t px;
            std::memcpy(&px, p + 4 * x, 4);
            const uint32_t g = d[x];
            px = (px & 0xFF000000u) | g | (g << 8) | (g << 16);
            std::memcpy(p + 4 * x, &px, 4);
        }
    }
}

void lumaPlaneSse2(const AME_IMAGE* img, uint8_t* plane) { lumaPlane(img, plane); }
void greyToFrameSse2(const uint8_t* plane, AME_IMAGE* img) { greyToFrame(plane, img); }
#if defined(MORVANE_CLAHE_AVX2)
__attribute__((target("avx2"))) void lumaPlaneAvx2(const AME_IMAGE* img, uint8_t* plane) {
    lumaPlane(img, plane);
}
__attribute__((target("avx2"))) void greyToFrameAvx2(const uint8_t* plane, AME_IMAGE* img) {
    greyToFrame(plane, img);
}
#endif

}  // namespace

extern "C" {

int ClaheGrayImage(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    const int w = img->width, h = img->height;
    const auto memory = morvane::allocateBuffer<uint8_t>(static_cast<size_t>(w) * h);
    if (!memory) return kNoMemory;
    uint8_t* plane = memory.get();
#if defined(MORVANE_CLAHE_AVX2)
    const bool avx2 = morvane::vectorPath() == morvane::VectorPath::Avx2;
    if (avx2)
        lumaPlaneAvx2(img, plane);
    else
#endif
        lumaPlaneSse2(img, plane);
    const int status = ClaheGray(plane, h, w, 8, 8, 255, 0);
    if (status == kOk) {
#if defined(MORVANE_CLAHE_AVX2)
        if (avx2)
            greyToFrameAvx2(plane, img);
        else
#endif
            greyToFrameSse2(plane, img);
    }
    return status;
}

int ClaheYchannel(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    const int w = img->width, h = img->height;
    const int nx = w / 16 < 8 ? w / 16 : 8, ny = h / 16 < 8 ? h / 16 : 8;
    if (nx < 3 || ny < 3) return kBadArgument;
    const auto memory = morvane::allocateBuffer<uint8_t>(static_cast<size_t>(w) * h);
    if (!memory) return kNoMemory;
    uint8_t* plane = memory.get();
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x, p += 4)
            plane[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(studioY(p[2], p[1], p[0]));
    }
    const int status = ClaheGray(plane, h, w, nx, ny, 235, 16);
    if (status == kOk) {
        for (int y = 0; y < h; ++y) {
            uint8_t* p = row(img, y);
            for (int x = 0; x < w; ++x, p += 4) {
                const int cb = studioCb(p[2], p[1], p[0]), cr = studioCr(p[2], p[1], p[0]);
                studioToRgb(plane[static_cast<size_t>(y) * w + x], cb, cr, p);
            }
        }
    }
    return status;
}

}  // extern "C"
