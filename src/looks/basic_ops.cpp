// Basic operations of the looks: box and Gaussian blurs, high pass, saturation, table
// curves, vignette, automatic levels and local histogram equalisation of studio luma.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/params.h"
#include "looks/box_rows.h"
#include "looks/gauss_rows.h"
#include "looks/luma_lanes.h"
#include "framework/zeroed_buffer.h"
#include "looks/toolkit.h"

using morvane::allocateBuffer;
using morvane::clampByte;
using morvane::toInt;

namespace morvane {
namespace looks {

void applyTable(AME_IMAGE* img, const uint8_t* table) {
    // A pixel at a time as one 32-bit word: one load and one store instead of three each.
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            v = (v & 0xFF000000u) | table[v & 255u] | (uint32_t{table[(v >> 8) & 255u]} << 8) |
                (uint32_t{table[(v >> 16) & 255u]} << 16);
            std::memcpy(p, &v, 4);
        }
    }
}

}  // namespace looks
}  // namespace morvane

namespace {

using namespace morvane::looks;

// A heap block released at scope end; null when it could not be had.
size_t frameBytes(const AME_IMAGE* img) {
    return static_cast<size_t>(img->stride) * static_cast<size_t>(img->height);
}

// A radius beyond the frame's larger side gives the same windows as that side.
int limitRadius(const AME_IMAGE* img, int r) {
    const int side = img->width > img->height ? img->width : img->height;
    return r > side ? side : r;
}

// Horizontal box pass of one row over columns 0 .. w - 2 (the last column is left as it
// is). src is the row the windows read; when src == dst the windows see the pixels
// already replaced to their left, as the running sum tracks each replacement.
void boxRow(const uint8_t* src, uint8_t* dst, int w, int r) {
    if (w < 2) return;
    int64_t sum[3] = {0, 0, 0};
    // The window of x = 0 is [0, min(r, w - 1)].
    const int firstEnd = r < w - 1 ? r : w - 1;
    for (int i = 0; i <= firstEnd; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += src[4 * i + c];
    int lo = 0, hi = firstEnd;
    for (int x = 0; x <= w - 2; ++x) {
        const int64_t n = hi - lo + 1;
        uint8_t out[3];
        for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(sum[c] / n);
        if (src == dst) {
            // x lies inside its own window: its new value replaces the old one in the sum.
            for (int c = 0; c < 3; ++c) sum[c] += int64_t(out[c]) - dst[4 * x + c];
        }
        for (int c = 0; c < 3; ++c) dst[4 * x + c] = out[c];
        // Slide to x + 1: [max(x + 1 - r, 0), min(x + 1 + r, w - 1)].
        const int nlo = x + 1 - r > 0 ? x + 1 - r : 0;
        const int nhi = x + 1 + r < w - 1 ? x + 1 + r : w - 1;
        for (; lo < nlo; ++lo)
            for (int c = 0; c < 3; ++c) sum[c] -= src[4 * lo + c];
        for (; hi < nhi;) {
            ++hi;
            for (int c = 0; c < 3; ++c) sum[c] += src[4 * hi + c];
        }
    }
}

// Vertical box pass over every pixel; when src == the frame the windows see the rows
// already replaced above them.
int boxColumns(AME_IMAGE* img, const uint8_t* src, int r) {
    const int w = img->width, h = img->height;
    const size_t stride = static_cast<size_t>(img->stride);
    const bool inPlace = src == img->bits;
    const auto sums = allocateBuffer<int64_t>(static_cast<size_t>(w) * 3);
    if (!sums) return kNoMemory;
    const int firstEnd = r < h - 1 ? r : h - 1;
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) {
            int64_t s = 0;
            for (int y = 0; y <= firstEnd; ++y) s += src[y * stride + 4 * size_t(x) + c];
            sums[3 * x + c] = s;
        }
    int lo = 0, hi = firstEnd;
    for (int y = 0; y < h; ++y) {
        const int64_t n = hi - lo + 1;
        uint8_t* out = row(img, y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const uint8_t v = static_cast<uint8_t>(sums[3 * x + c] / n);
                if (inPlace) sums[3 * x + c] += int64_t(v) - out[4 * x + c];
                out[4 * x + c] = v;
            }
        const int nlo = y + 1 - r > 0 ? y + 1 - r : 0;
        const int nhi = y + 1 + r < h - 1 ? y + 1 + r : h - 1;
        for (; lo < nlo; ++lo)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) sums[3 * x + c] -= src[lo * stride + 4 * size_t(x) + c];
        for (; hi < nhi;) {
            ++hi;
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) sums[3 * x + c] += src[hi * stride + 4 * size_t(x) + c];
        }
    }
    return kOk;
}

// One pass of the Gaussian: out(i) = sum K[j - i + r] src(j) / sum K over the clamped
// window, for samples from .. to - 1 of count samples spaced step bytes apart.
void gaussLine(const uint8_t* src, uint8_t* dst, int count, size_t step, const int32_t* k, int r,
               int from, int to) {
    for (int i = from; i < to; ++i) {
        const int lo = i - r > 0 ? i - r : 0;
        const int hi = i + r < count - 1 ? i + r : count - 1;
        int64_t s[3] = {0, 0, 0}, wsum = 0;
        for (int j = lo; j <= hi; ++j) {
            const int64_t kw = k[j - i];  // k points at the centre weight
            const uint8_t* p = src + static_cast<size_t>(j) * step;
            s[0] += kw * p[0];
            s[1] += kw * p[1];
            s[2] += kw * p[2];
            wsum += kw;
        }
        uint8_t* o = dst + static_cast<size_t>(i) * step;
        for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(s[c] / wsum);
    }
}

// The sine-shaped contrast table of a level.
void contrastSinTable(int level, uint8_t* t) {
    const double a = level >= 0 ? 3.1415926 * (1 + 0.005 * (level < 100 ? level : 100)) : 3.1415926;
    for (int i = 0; i < 256; ++i) {
        double x = (i - 128) * a / 256;
        if (x < -1.5707963) x = -1.5707963;
        if (x > 1.5707963) x = 1.5707963;
        t[i] = static_cast<uint8_t>(static_cast<int>(std::sin(x) * 128 + 128));
    }
}

}  // namespace

extern "C" {

int ImageMeanBlurStandard(AME_IMAGE* img, int radius) {
    if (!usable(img)) return kNoFrame;
    if (radius < 0) return kBadArgument;
    if (radius == 0) return kOk;
    const int r = limitRadius(img, radius);
    if (boxRowsApply(img, r)) return boxBlurRows(img, r);
    const auto copy = allocateBuffer<uint8_t>(frameBytes(img));
    if (!copy) return kNoMemory;
    std::memcpy(copy.get(), img->bits, frameBytes(img));
    for (int y = 0; y < img->height; ++y)
        boxRow(copy.get() + static_cast<size_t>(y) * img->stride, row(img, y), img->width, r);
    std::memcpy(copy.get(), img->bits, frameBytes(img));
    return boxColumns(img, copy.get(), r);
}

int ImageMeanBlurAdd(AME_IMAGE* img, int radius) {
    if (!usable(img)) return kNoFrame;
    if (radius < 0) return kBadArgument;
    if (radius == 0) return kOk;
    const int r = limitRadius(img, radius);
    for (int y = 0; y < img->height; ++y) boxRow(row(img, y), row(img, y), img->width, r);
    return boxColumns(img, img->bits, r);
}

int GaussBlurBGRA(AME_IMAGE* img, int radius) {
    if (!usable(img)) return kNoFrame;
    if (radius < 1) return kOk;
    // Only the weights a clamped window can use are built: |d| <= min(r, side - 1).
    const int side = img->width > img->height ? img->width : img->height;
    const int reach = radius < side - 1 ? radius : side - 1;
    const auto kernel = allocateBuffer<int32_t>(static_cast<size_t>(2 * reach + 1));
    if (!kernel) return kNoMemory;
    const float sigma = static_cast<float>(radius) / 3.0f;
    const float norm = 1.0f / (sigma * 2.5066283f);
    for (int d = -reach; d <= reach; ++d) {
        const float q = -static_cast<float>(static_cast<int64_t>(d) * d) / (2.0f * sigma * sigma);
        const double e = std::exp(static_cast<double>(q));
        kernel[d + reach] = toInt(static_cast<float>(e) * norm * 65536.0f);
    }
    const int32_t* centre = kernel.get() + reach;
    // A radius so large that even the centre weight truncates to 0 would divide by zero.
    if (centre[0] == 0) return kBadArgument;
    if (gaussRowsApply(centre, reach)) return gaussBlurRows(img, centre, reach);
    const auto copy = allocateBuffer<uint8_t>(frameBytes(img));
    if (!copy) return kNoMemory;
    const size_t stride = static_cast<size_t>(img->stride);
    std::memcpy(copy.get(), img->bits, frameBytes(img));
    // Vertical pass row by row: each output row is the weighted sum of whole source rows,
    // so memory is read in order.
    {
        const int w = img->width, h = img->height;
        // Sums over all four bytes of each pixel (alpha is summed and not written back) so
        // the loop runs over whole rows of bytes. 32-bit sums hold whenever the kernel's
        // total times 255 fits, which every kernel the builder makes does.
        int64_t total = 0;
        for (int d = -reach; d <= reach; ++d) total += centre[d];
        const bool narrow = total * 255 <= INT32_MAX;
        const size_t rowBytes = static_cast<size_t>(w) * 4;
        const auto acc = allocateBuffer<int64_t>(rowBytes);
        const auto acc32 = allocateBuffer<int32_t>(rowBytes);
        if (!acc || !acc32) return kNoMemory;
        for (int y = 0; y < h; ++y) {
            const int lo = y - reach > 0 ? y - reach : 0;
            const int hi = y + reach < h - 1 ? y + reach : h - 1;
            int64_t wsum = 0;
            if (narrow) {
                std::memset(acc32.get(), 0, sizeof(int32_t) * rowBytes);
                for (int yy = lo; yy <= hi; ++yy) {
                    const int32_t kw = centre[yy - y];
                    wsum += kw;
                    const uint8_t* s = copy.get() + static_cast<size_t>(yy) * stride;
                    for (size_t i = 0; i < rowBytes; ++i) acc32[i] += kw * s[i];
                }
                for (size_t i = 0; i < rowBytes; ++i) acc[i] = acc32[i];
            } else {
                std::memset(acc.get(), 0, sizeof(int64_t) * rowBytes);
                for (int yy = lo; yy <= hi; ++yy) {
                    const int64_t kw = centre[yy - y];
                    wsum += kw;
                    const uint8_t* s = copy.get() + static_cast<size_t>(yy) * stride;
                    for (size_t i = 0; i < rowBytes; ++i) acc[i] += kw * s[i];
                }
            }
            const ExactDivider div(wsum);
            uint8_t* o = row(img, y);
            for (size_t i = 0; i < rowBytes; i += 4)
                for (int c = 0; c < 3; ++c) o[i + c] = static_cast<uint8_t>(div(acc[i + c]));
        }
    }
    std::memcpy(copy.get(), img->bits, frameBytes(img));
    {
        // Horizontal pass: the interior columns, whose window is whole, as sums over byte
        // runs (vectorisable); the columns within reach of an end through their own
        // clamped, renormalised windows.
        const int w = img->width;
        int64_t total = 0;
        for (int d = -reach; d <= reach; ++d) total += centre[d];
        const bool narrow = total * 255 <= INT32_MAX;
        const int first = reach, last = w - 1 - reach;  // interior columns, if first <= last
        const size_t rowBytes = static_cast<size_t>(w) * 4;
        const auto acc = allocateBuffer<int32_t>(rowBytes);
        if (!acc) return kNoMemory;
        const ExactDivider div(total);
        for (int y = 0; y < img->height; ++y) {
            const uint8_t* src = copy.get() + static_cast<size_t>(y) * stride;
            uint8_t* dst = row(img, y);
            if (narrow && first <= last) {
                const size_t begin = static_cast<size_t>(first) * 4,
                             end = static_cast<size_t>(last + 1) * 4;
                std::memset(acc.get() + begin, 0, sizeof(int32_t) * (end - begin));
                for (int d = -reach; d <= reach; ++d) {
                    const int32_t kw = centre[d];
                    const uint8_t* s = src + 4 * static_cast<ptrdiff_t>(d);
                    for (size_t i = begin; i < end; ++i) acc[i] += kw * s[i];
                }
                for (size_t i = begin; i < end; i += 4)
                    for (int c = 0; c < 3; ++c) dst[i + c] = static_cast<uint8_t>(div(acc[i + c]));
                gaussLine(src, dst, w, 4, centre, reach, 0, first);
                gaussLine(src, dst, w, 4, centre, reach, last + 1, w);
            } else {
                gaussLine(src, dst, w, 4, centre, reach, 0, w);
            }
        }
    }
    return kOk;
}

int HighPassByGauss(AME_IMAGE* img, int radius) {
    if (!usable(img)) return kNoFrame;
    if (radius < 1) return kOk;
    const auto input = allocateBuffer<uint8_t>(frameBytes(img));
    if (!input) return kNoMemory;
    std::memcpy(input.get(), img->bits, frameBytes(img));
    const int status = GaussBlurBGRA(img, radius);
    if (status < 0) return status;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        const uint8_t* s = input.get() + static_cast<size_t>(y) * img->stride;
        for (int x = 0; x < 4 * img->width; x += 4)
            for (int c = 0; c < 3; ++c)
                p[x + c] = static_cast<uint8_t>(clampByte(s[x + c] + 128 - p[x + c]));
    }
    return kOk;
}

#if defined(__SSE2__)
// mixWithLuma's rows for |keep| <= 16384, four pixels at a time. Since
// p keep + l (256 - keep) = (p - l) keep + 256 l, the shifted mix is l + ((p - l) keep >> 8):
// the product comes from the low and high 16-bit halves, and with |keep| <= 16384 the
// shifted product plus l stays inside 16 bits, where packus does the clamp. Returns the
// pixels done.
static int mixWithLumaRow(uint8_t* p, int n, int keep) {
    const __m128i k = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= n; x += 4, p += 16) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i l16 = _mm_packs_epi32(luma10x4(px), zero);  // l0 l1 l2 l3
        const __m128i l2 = _mm_unpacklo_epi16(l16, l16);          // l0 l0 l1 l1 ...
        __m128i half[2] = {_mm_unpacklo_epi8(px, zero), _mm_unpackhi_epi8(px, zero)};
        const __m128i lum[2] = {_mm_unpacklo_epi32(l2, l2), _mm_unpackhi_epi32(l2, l2)};
        for (int i = 0; i < 2; ++i) {
            const __m128i d = _mm_sub_epi16(half[i], lum[i]);
            const __m128i shifted = _mm_or_si128(_mm_slli_epi16(_mm_mulhi_epi16(d, k), 8),
                                                 _mm_srli_epi16(_mm_mullo_epi16(d, k), 8));
            half[i] = _mm_add_epi16(shifted, lum[i]);
        }
        const __m128i out = _mm_packus_epi16(half[0], half[1]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                         _mm_or_si128(_mm_andnot_si128(alpha, out), _mm_and_si128(px, alpha)));
    }
    return x;
}
#endif

static int mixWithLuma(AME_IMAGE* img, int64_t keep) {
    if (!usable(img)) return kNoFrame;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        int x = 0;
#if defined(__SSE2__)
        if (keep >= -16384 && keep <= 16384)
            x = mixWithLumaRow(p, img->width, static_cast<int>(keep));
        p += 4 * static_cast<size_t>(x);
#endif
        for (; x < img->width; ++x, p += 4) {
            const int64_t l = luma10(p[2], p[1], p[0]);
            for (int c = 0; c < 3; ++c)
                p[c] =
                    static_cast<uint8_t>(clampByte(floorShift(p[c] * keep + l * (256 - keep), 8)));
        }
    }
    return kOk;
}

int EnImageSaturation(AME_IMAGE* img, float amount) {
    return mixWithLuma(img, toInt(static_cast<double>(amount * 256.0f + 256.0f)));
}

int DeImageSaturation(AME_IMAGE* img, float amount) {
    return mixWithLuma(img,
                       256 - static_cast<int64_t>(toInt(static_cast<double>(amount * 256.0f))));
}

int EnImageContrastSin(AME_IMAGE* img, int level) {
    if (!usable(img)) return kNoFrame;
    uint8_t t[256];
    contrastSinTable(level, t);
    applyTable(img, t);
    return kOk;
}

int EnImageContrastLinear(AME_IMAGE* img, int level) {
    if (!usable(img)) return kNoFrame;
    uint8_t t[256];
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<uint8_t>(clampByte(toInt((i - 128) * (level * 0.005 + 1.0) + 128)));
    applyTable(img, t);
    return kOk;
}

int BrightenImageLinear(AME_IMAGE* img, unsigned int level) {
    if (!usable(img)) return kNoFrame;
    if (level > 255) return kOk;
    uint8_t t[256];
    const int l = static_cast<int>(level);
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i * (255 - l) / 255 + l);
    applyTable(img, t);
    return kOk;
}

int ImageGammaCorrect(AME_IMAGE* img, float gamma) {
    if (!usable(img)) return kNoFrame;
    // Also refuses NaN, which passes both comparisons of a plain range test.
    if (!(gamma >= FLT_MIN && gamma <= 5.0f)) return kBadArgument;
    uint8_t t[256];
    for (int i = 0; i < 256; ++i) {
        const float v = static_cast<float>(std::pow(
            static_cast<double>(static_cast<float>(i) / 255.0f), static_cast<double>(gamma)));
        t[i] = static_cast<uint8_t>(clampByte(toInt(v * 255.0f)));
    }
    applyTable(img, t);
    return kOk;
}

int ImageVignetteBGRA(AME_IMAGE* img, int) {
    if (!usable(img)) return kNoFrame;
    const int64_t w = img->width, h = img->height;
    const int64_t cx = w / 2, cy = h / 2;
    const int64_t a2 = cx * cx + cy * cy;
    const int64_t b2 = (w - 1 - cx) * (w - 1 - cx) + (h - 1 - cy) * (h - 1 - cy);
    const float D =
        static_cast<float>(static_cast<int64_t>(std::sqrt(static_cast<double>(a2 > b2 ? a2 : b2))));
    const int R = toInt(0.70000005f * D);
    if (R <= 0) return kBadArgument;
    const auto ramp = allocateBuffer<int32_t>(static_cast<size_t>(R));
    if (!ramp) return kNoMemory;
    for (int i = 0; i < R; ++i) {
        const double x =
            (static_cast<double>(static_cast<float>(i) / static_cast<float>(R)) - 0.5) * 3.1415925;
        ramp[i] = toInt((std::sin(x) + 1) * 0.5 * 1048576);
    }
    const int64_t inner = toInt(0.5 * D);
    const int64_t outer = inner + R;
    for (int64_t y = 0; y < h; ++y) {
        uint8_t* p = row(img, static_cast<int>(y));
        const int64_t dy = y - cy;
        for (int64_t x = 0; x < w; ++x, p += 4) {
            const int64_t dx = x - cx;
            const int64_t d =
                static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
            if (d >= outer) {
                p[0] = p[1] = p[2] = 0;
            } else if (d > inner) {
                const int64_t k = ramp[outer - d];
                for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * k) >> 20);
            }
        }
    }
    return EnImageContrastSin(img, 5);
}

int ImageAdjustAuto(AME_IMAGE* img, unsigned int percent, int* low, int* high) {
    if (!usable(img)) return kNoFrame;
    if (percent > 100) return kBadArgument;
    int64_t hist[256] = {};
    for (int y = 0; y < img->height; ++y) {
        const uint8_t* p = row(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) ++hist[luma10(p[2], p[1], p[0])];
    }
    const int64_t threshold = (int64_t(percent) * img->height * img->width) / 200;
    int lo = 0, hi = 0;
    int64_t run = 0;
    for (int i = 0; i < 256; ++i) {
        run += hist[i];
        if (run > threshold) {
            lo = i;
            break;
        }
    }
    run = 0;
    for (int i = 255; i >= 0; --i) {
        run += hist[i];
        if (run > threshold) {
            hi = i;
            break;
        }
    }
    // At 100 percent a two-level image can give high below low; taken in order it would
    // invert the picture.
    if (hi < lo) {
        const int t = lo;
        lo = hi;
        hi = t;
    }
    if (low != nullptr) *low = lo;
    if (high != nullptr) *high = hi;
    const int mid = (lo + hi) / 2;
    const double half = static_cast<double>((hi - lo) / 2);
    uint8_t t[256];
    for (int i = 0; i < 256; ++i) {
        if (half == 0.0) {
            t[i] = i < mid ? 0 : 254;  // the step an infinite slope gives
            continue;
        }
        double x = (i - mid) * 1.5707963 / half;
        if (x < -1.5707963) x = -1.5707963;
        if (x > 1.5707963) x = 1.5707963;
        t[i] = static_cast<uint8_t>(static_cast<int>(std::sin(x) * 127.5 + 127.5));
    }
    applyTable(img, t);
    return kOk;
}

int HistEqualLHE(AME_IMAGE* img, int radius) {
    if (!usable(img)) return kNoFrame;
    if (radius < 0) return kBadArgument;
    if (radius == 0) return kOk;
    const int r = limitRadius(img, radius);
    const int w = img->width, h = img->height;
    for (int y = 0; y < h; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x, p += 4) p[3] = static_cast<uint8_t>(studioY(p[2], p[1], p[0]));
    }
    // The window's histogram, with a coarse one of 16 levels per bin so that the smallest
    // and largest level and the cumulative count skip empty stretches.
    int hist[256];
    int coarse[16];
    for (int y = 0; y < h; ++y) {
        const int y0 = y - r > 0 ? y - r : 0, y1 = y + r < h - 1 ? y + r : h - 1;
        std::memset(hist, 0, sizeof hist);
        std::memset(coarse, 0, sizeof coarse);
        int n = 0;
        // The window of x = 0, then slid one column at a time.
        int lo = 0, hi = r < w - 1 ? r : w - 1;
        for (int yy = y0; yy <= y1; ++yy) {
            const uint8_t* q = row(img, yy);
            for (int xx = lo; xx <= hi; ++xx) {
                ++hist[q[4 * xx + 3]];
                ++coarse[q[4 * xx + 3] >> 4];
            }
        }
        n = (y1 - y0 + 1) * (hi - lo + 1);
        uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x, p += 4) {
            const int own = p[3];
            // The pixel's own level is in its window, so the smallest level is at most own
            // and the largest at least own.
            int c = 0;
            while (coarse[c] == 0) ++c;
            int lowest = c * 16;
            while (hist[lowest] == 0) ++lowest;
            c = 15;
            while (coarse[c] == 0) --c;
            int highest = c * 16 + 15;
            while (hist[highest] == 0) --highest;
            const int mn = lowest < 235 ? lowest : 235;
            const int mx = highest > 16 ? highest : 16;
            int64_t cdf = 0;
            const int cm = mn >> 4, co = own >> 4;
            if (cm == co) {
                for (int v = mn; v <= own; ++v) cdf += hist[v];
            } else {
                for (int v = mn; v < (cm + 1) * 16; ++v) cdf += hist[v];
                for (int k = cm + 1; k < co; ++k) cdf += coarse[k];
                for (int v = co * 16; v <= own; ++v) cdf += hist[v];
            }
            const int yNew = static_cast<int>((int64_t(mx - mn) * cdf) / n + mn);
            const int cb = studioCb(p[2], p[1], p[0]), cr = studioCr(p[2], p[1], p[0]);
            studioToRgb(yNew, cb, cr, p);
            const int nlo = x + 1 - r > 0 ? x + 1 - r : 0;
            const int nhi = x + 1 + r < w - 1 ? x + 1 + r : w - 1;
            for (; lo < nlo; ++lo)
                for (int yy = y0; yy <= y1; ++yy) {
                    const int v = row(img, yy)[4 * lo + 3];
                    --hist[v];
                    --coarse[v >> 4];
                }
            for (; hi < nhi;) {
                ++hi;
                for (int yy = y0; yy <= y1; ++yy) {
                    const int v = row(img, yy)[4 * hi + 3];
                    ++hist[v];
                    ++coarse[v >> 4];
                }
            }
            n = (y1 - y0 + 1) * (hi - lo + 1);
        }
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x) p[4 * x + 3] = 205;
    }
    return kOk;
}

}  // extern "C"
