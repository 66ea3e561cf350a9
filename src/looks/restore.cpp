// Restoration looks: automatic white balance, three defogging looks round a shared estimate
// of the atmospheric light, deblurring by extrapolation from a box blur, a denoising blur
// and two ordered-dither half-tones. All work in place and keep no state.
#include "looks/restore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/zeroed_buffer.h"
#include "looks/toolkit.h"
#include "framework/vector_path.h"

namespace morvane {
namespace looks {

const uint8_t kDitherMatrix[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

int estimateAtmospheric(AME_IMAGE* img, AME_PIXEL* out) {
    const int w = img->width, h = img->height;
    uint32_t hist[256] = {};
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x) ++hist[p[4 * x + 3]];
    }
    // The level reached from the top by the brightest 0.1 % of dark values. When no level
    // down to 1 reaches the count, the count itself serves as the level.
    const int64_t threshold = static_cast<int64_t>(w) * h / 1000;
    int64_t level = threshold, run = 0;
    for (int l = 255; l >= 1; --l) {
        run += hist[l];
        if (run >= threshold) {
            level = l;
            break;
        }
    }
    // The brightest pixel among the dark-bright ones; the brightest of the frame stands in
    // when none qualifies, so the light is always taken from the picture.
    int best = 0, bestAny = 0;
    const uint8_t* pick = nullptr;
    const uint8_t* pickAny = nullptr;
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x, p += 4) {
            const int l = luma10(p[2], p[1], p[0]);
            if (l > bestAny) {
                bestAny = l;
                pickAny = p;
            }
            if (p[3] >= level && l > best) {
                best = l;
                pick = p;
            }
        }
    }
    if (pick == nullptr) pick = pickAny;
    if (pick != nullptr) {
        out->B = pick[0];
        out->G = pick[1];
        out->R = pick[2];
        out->A = pick[3];
    }
    return kOk;
}

// The 11 x 11 minimum, done as a row minimum then a column minimum (the same result as the
// square). A window clamped to the plane has the minimum of the window over a plane padded
// with 255s, which is what the passes below take.
namespace {

inline uint8_t minByte(uint8_t a, uint8_t b) { return a < b ? a : b; }

// d = min(d, s) and d = min(a, b) over n bytes.
__attribute__((always_inline)) inline void minInto(uint8_t* __restrict d,
                                                   const uint8_t* __restrict s, int n) {
    for (int i = 0; i < n; ++i) d[i] = minByte(d[i], s[i]);
}
__attribute__((always_inline)) inline void minOf(uint8_t* __restrict d, const uint8_t* __restrict a,
                                                 const uint8_t* __restrict b, int n) {
    for (int i = 0; i < n; ++i) d[i] = minByte(a[i], b[i]);
}

// d[x] = the minimum of s over [x - 5, x + 5] clamped to the row. The inner columns take
// it by doubling, in place in s (whose bytes are not needed afterwards): s[i] = min of
// s[i .. i + 1], then of s[i .. i + 3], and d[x] the minimum of the runs of four at x - 5,
// x - 1 and x + 2. Each step reads ahead of what it writes, so it vectorises.
__attribute__((always_inline)) inline void rowMinimum11(uint8_t* __restrict s,
                                                        uint8_t* __restrict d, int w) {
    auto clamped = [s, w](int x) {
        const int lo = x - 5 > 0 ? x - 5 : 0, hi = x + 5 < w - 1 ? x + 5 : w - 1;
        uint8_t m = s[lo];
        for (int i = lo + 1; i <= hi; ++i) m = minByte(m, s[i]);
        return m;
    };
    const int head = w < 5 ? w : 5;
    for (int x = 0; x < head; ++x) d[x] = clamped(x);
    for (int x = w - 5 > 5 ? w - 5 : 5; x < w; ++x) d[x] = clamped(x);
    if (w <= 10) return;
    for (int i = 0; i + 1 < w; ++i) s[i] = minByte(s[i], s[i + 1]);
    for (int i = 0; i + 3 < w; ++i) s[i] = minByte(s[i], s[i + 2]);
    for (int x = 5; x < w - 5; ++x) d[x] = minByte(minByte(s[x - 5], s[x - 1]), s[x + 2]);
}

// The column minimum over rows [y - 5, y + 5] by van Herk / Gil-Werman: rows padded with
// 255s are cut into blocks of 11, B_j = [11 j - 5, 11 j + 5]. The window of row y starts at
// p = y - 5 and ends at p + 10, in the block after p's (or in p's own when p starts it), so
// its minimum is min(H[p], G[p + 10]) with G[k] the minimum from the start of k's block to
// k and H[p] the minimum from p to the end of p's block: three row minima per row. plane
// row y holds G[y + 5] and then the result; tmp rows (the row minima) become H in place,
// each taken into its output row as soon as it is made. The row minima of a block are
// made just before its G, while its rows are in cache; plane rows are overwritten only
// after their row minima are made.
__attribute__((always_inline)) inline void minimumFilter11Body(uint8_t* plane, uint8_t* tmp, int w,
                                                               int h) {
    const size_t n = static_cast<size_t>(w);
    auto rows = [&](int j) {
        const int s = 11 * j - 5 > 0 ? 11 * j - 5 : 0, e = 11 * j + 5 < h - 1 ? 11 * j + 5 : h - 1;
        for (int y = s; y <= e; ++y) rowMinimum11(plane + y * n, tmp + y * n, w);
    };
    auto P = [plane, n](int y) { return plane + static_cast<size_t>(y) * n; };
    auto T = [tmp, n](int k) { return tmp + static_cast<size_t>(k) * n; };
    // G of block j into the plane rows k - 5 within the plane.
    auto gBlock = [&](int j) {
        const int s = 11 * j - 5;
        for (int k = s; k <= s + 10; ++k) {
            const int y = k - 5;
            if (y < 0) continue;
            if (y >= h) break;
            if (k == s) {
                if (k < h)
                    std::memcpy(P(y), T(k), n);
                else
                    std::memset(P(y), 255, n);
            } else if (y == 0) {  // G[5] of block 0: rows 0 .. 5, the rest being padding
                std::memcpy(P(0), T(0), n);
                for (int i = 1; i <= 5 && i < h; ++i) minInto(P(0), T(i), w);
            } else if (k < h) {
                minOf(P(y), P(y - 1), T(k), w);
            } else {
                std::memcpy(P(y), P(y - 1), n);
            }
        }
    };
    // H of block j in place, each H[p] into output row p + 5; rows p < 0 have H[0].
    auto hBlock = [&](int j) {
        const int s = 11 * j - 5 > 0 ? 11 * j - 5 : 0, e = 11 * j + 5 < h - 1 ? 11 * j + 5 : h - 1;
        for (int p = e; p >= s; --p) {
            if (p < e) minInto(T(p), T(p + 1), w);
            if (p + 5 < h) minInto(P(p + 5), T(p), w);
        }
        if (j == 0)
            for (int y = 0; y < 5 && y < h; ++y) minInto(P(y), T(0), w);
    };
    rows(0);
    gBlock(0);
    for (int j = 0; 11 * j < h; ++j) {
        // G of the next block reads rows of tmp past this block, which hBlock leaves alone.
        rows(j + 1);
        gBlock(j + 1);
        hBlock(j);
    }
}

void minimumFilter11Sse2(uint8_t* plane, uint8_t* tmp, int w, int h) {
    minimumFilter11Body(plane, tmp, w, h);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MORVANE_MINIMUM_AVX2 1
__attribute__((target("avx2"))) void minimumFilter11Avx2(uint8_t* plane, uint8_t* tmp, int w,
                                                         int h) {
    minimumFilter11Body(plane, tmp, w, h);
}
#endif

}  // namespace

void minimumFilter11(uint8_t* plane, uint8_t* tmp, int w, int h) {
#if defined(MORVANE_MINIMUM_AVX2)
    if (vectorPath() == VectorPath::Avx2) return minimumFilter11Avx2(plane, tmp, w, h);
#endif
    minimumFilter11Sse2(plane, tmp, w, h);
}

}  // namespace looks
}  // namespace morvane

namespace {

using morvane::clampByte;
using namespace morvane::looks;

inline int min3(int a, int b, int c) {
    const int m = a < b ? a : b;
    return m < c ? m : c;
}
inline int max3(int a, int b, int c) {
    const int m = a > b ? a : b;
    return m > c ? m : c;
}

// Writes every pixel's dark value, min(R, G, B), into its alpha byte.
void darkToAlpha(AME_IMAGE* img) {
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < img->width; ++x, p += 4)
            p[3] = static_cast<uint8_t>(min3(p[0], p[1], p[2]));
    }
}

int atmosphericLight(AME_IMAGE* img) {
    AME_PIXEL light{0, 0, 0, 0};
    estimateAtmospheric(img, &light);
    return max3(light.B, light.G, light.R);
}

}  // namespace

extern "C" {

int CeWhiteBalanceAuto2(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    const int w = img->width, h = img->height;
    uint32_t hist[256] = {};
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x, p += 4) ++hist[luma10(p[2], p[1], p[0])];
    }
    // The brightest 5 %, and at least the one brightest pixel: on a frame of fewer than 20
    // pixels 5 % rounds to none, which would leave every sum 0 and double every channel.
    const int64_t threshold = std::max<int64_t>(static_cast<int64_t>(w) * h / 20, 1);
    int level = 0;
    int64_t run = 0;
    for (int l = 255; l >= 0; --l) {
        run += hist[l];
        if (run >= threshold) {
            level = l;
            break;
        }
    }
    // Channel sums over the pixels at or above the level, in 64 bits: a large, bright frame
    // passes 32 bits. Runs of at most 65536 pixels are summed in 32 bits first.
    int64_t sum[3] = {0, 0, 0};
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = row(img, y);
        for (int x0 = 0; x0 < w; x0 += 65536) {
            const int x1 = w - x0 > 65536 ? x0 + 65536 : w;
            uint32_t sb = 0, sg = 0, sr = 0;
            for (int x = x0; x < x1; ++x) {
                const uint8_t* q = p + 4 * x;
                const uint32_t keep = luma10(q[2], q[1], q[0]) >= level ? 0xFFu : 0u;
                sb += q[0] & keep;
                sg += q[1] & keep;
                sr += q[2] & keep;
            }
            sum[0] += sb;
            sum[1] += sg;
            sum[2] += sr;
        }
    }
    int64_t m = sum[0] > sum[1] ? sum[0] : sum[1];
    if (sum[2] > m) m = sum[2];
    uint8_t table[3][256];
    for (int c = 0; c < 3; ++c) {
        float gain = sum[c] == 0 ? 2.0f : static_cast<float>(m) / static_cast<float>(sum[c]);
        if (gain > 2.0f) gain = 2.0f;
        if (gain < 0.0f) gain = 0.0f;
        for (int i = 0; i < 256; ++i)
            table[c][i] =
                static_cast<uint8_t>(clampByte(static_cast<int>(gain * static_cast<float>(i))));
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = table[0][p[0]];
            p[1] = table[1][p[1]];
            p[2] = table[2][p[2]];
        }
    }
    return kOk;
}

int CeDefogging(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    const int w = img->width, h = img->height;
    uint32_t hist[256] = {};
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x, p += 4) ++hist[luma10(p[2], p[1], p[0])];
    }
    // The haze floor: the luma level reached from below by the darkest 8 % of the pixels.
    const int64_t threshold = 8 * static_cast<int64_t>(w) * h / 100;
    int floorLevel = 255;
    int64_t run = 0;
    for (int l = 0; l < 256; ++l) {
        run += hist[l];
        if (run >= threshold) {
            floorLevel = l;
            break;
        }
    }
    if (floorLevel <= 12) return kOk;
    // Only a floor made of enough near-grey dark pixels counts as haze.
    int64_t grey = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x, p += 4) {
            const int lo = min3(p[0], p[1], p[2]), hi = max3(p[0], p[1], p[2]);
            if (hi < floorLevel && hi - lo < 7) ++grey;
        }
    }
    if (grey < floorLevel / 4) return kOk;
    int mode = 0;
    for (int l = 1; l < floorLevel; ++l)
        if (hist[l] > hist[mode]) mode = l;
    const int a = mode < 80 ? mode : 80;
    float s = 1.0f - static_cast<float>(a) / 255.0f;
    if (s < 0.0001f) s = 0.0001f;
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(clampByte(static_cast<int>(static_cast<float>(i - a) / s)));
    applyTable(img, table);
    return kOk;
}

int CeDefogging2(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    // The result depends only on a pixel's dark value and channel, so it is tabled: one row
    // of 256 results per dark value.
    const auto lut = morvane::allocateBuffer<uint8_t>(256 * 256);
    if (!lut) return kNoMemory;
    darkToAlpha(img);
    const int A = atmosphericLight(img);
    for (int d = 0; d < 256; ++d) {
        const int t = d - (d >> 2);
        const int den = A > t ? A - t : 1;
        uint8_t* out = lut.get() + 256 * d;
        for (int c = 0; c < 256; ++c) out[c] = static_cast<uint8_t>(clampByte(((c - t) * A) / den));
    }
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) {
            const uint8_t* out = lut.get() + 256 * p[3];
            p[0] = out[p[0]];
            p[1] = out[p[1]];
            p[2] = out[p[2]];
        }
    }
    return kOk;
}

int CeDefogging3(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    const int w = img->width, h = img->height;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    auto planes = morvane::allocateBuffer<uint8_t>(2 * n);
    if (!planes) return kNoMemory;
    uint8_t* plane = planes.get();
    for (int y = 0; y < h; ++y) {
        uint8_t* p = row(img, y);
        uint8_t* d = plane + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x, p += 4) d[x] = static_cast<uint8_t>(min3(p[0], p[1], p[2]));
    }
    minimumFilter11(plane, plane + n, w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = row(img, y);
        const uint8_t* d = plane + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) p[4 * x + 3] = d[x];
    }
    planes.reset();
    const int A = atmosphericLight(img);
    // (c - A) / 0.75 + A, tabled over c - A in -256..255.
    uint8_t table[512];
    for (int j = 0; j < 512; ++j)
        table[j] = static_cast<uint8_t>(clampByte(
            static_cast<int>(static_cast<float>(j - 256) / 0.75f + static_cast<float>(A))));
    const uint8_t* t = table + 256 - A;
    for (int y = 0; y < h; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = t[p[0]];
            p[1] = t[p[1]];
            p[2] = t[p[2]];
        }
    }
    return kOk;
}

int CeDeblurByExtrapolation_BGRA(AME_IMAGE* img, AME_DEBLUR* record) {
    if (!usable(img)) return kNoFrame;
    if (record != nullptr && record->buffer == nullptr) return -4;
    const int w = img->width, h = img->height;
    const size_t stride = static_cast<size_t>(img->stride);
    morvane::ZeroedArray<uint8_t> own;
    uint8_t* blurred = nullptr;
    int64_t k = 384;
    if (record == nullptr) {
        own = morvane::allocateBuffer<uint8_t>(stride * static_cast<size_t>(h));
        if (!own) return kNoMemory;
        blurred = own.get();
    } else {
        blurred = record->buffer;
        k = record->k;
    }
    if (record == nullptr || record->blur != 0) {
        for (int y = 0; y < h; ++y)
            std::memcpy(blurred + y * stride, row(img, y), static_cast<size_t>(w) * 4);
        AME_IMAGE copy = *img;
        copy.bits = blurred;
        const int side = w > h ? w : h;
        int radius = 6;
        if (side >= 960) radius = side / 160 < 15 ? side / 160 : 15;
        const int status = ImageMeanBlurStandard(&copy, radius);
        if (status < 0) return status;
    }
    const int rowBytes = 4 * w;
    if (k >= -65536 && k <= 65536) {
        // |sum| < 2^26: a bias of 2^26 keeps it non-negative, so the shift floors.
        const int32_t kin = static_cast<int32_t>(k), kbl = 256 - kin;
        constexpr int32_t bias = int32_t(1) << 26;
        for (int y = 0; y < h; ++y) {
            uint8_t* p = row(img, y);
            const uint8_t* b = blurred + y * stride;
            for (int i = 0; i < rowBytes; ++i) {
                if ((i & 3) == 3) continue;
                const int32_t v = ((b[i] * kbl + p[i] * kin + bias) >> 8) - (bias >> 8);
                p[i] = static_cast<uint8_t>(clampByte(v));
            }
        }
    } else {
        const int64_t kbl = 256 - k;
        for (int y = 0; y < h; ++y) {
            uint8_t* p = row(img, y);
            const uint8_t* b = blurred + y * stride;
            for (int i = 0; i < rowBytes; ++i) {
                if ((i & 3) == 3) continue;
                p[i] = static_cast<uint8_t>(clampByte(floorShift(b[i] * kbl + p[i] * k, 8)));
            }
        }
    }
    return kOk;
}

int CeDeNoise(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    const int status = GaussBlurBGRA(img, 2);
    return status < 0 ? status : kOk;
}

#if defined(__BYTE_ORDER__)
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel words are read little-endian");
#endif

// The half-tones run in blocks of eight pixels, one matrix row per block, so the loop
// body has no lookup by column and vectorises.
int BwHalfTone(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t t[8];
        for (int i = 0; i < 8; ++i) t[i] = kDitherMatrix[i][y & 7];
        uint8_t* p = row(img, y);
        // Each pixel as one little-endian word B | G << 8 | R << 16 | A << 24.
        auto one = [](uint8_t* q, uint32_t m) {
            uint32_t v;
            std::memcpy(&v, q, 4);
            const uint32_t y6 =
                (306 * ((v >> 16) & 255) + 601 * ((v >> 8) & 255) + 117 * (v & 255) + 512) >> 12;
            v = (v & 0xFF000000u) | (y6 >= m ? 0x00FFFFFFu : 0u);
            std::memcpy(q, &v, 4);
        };
        int x = 0;
        for (; x + 8 <= w; x += 8, p += 32)
            for (int i = 0; i < 8; ++i) one(p + 4 * i, t[i]);
        for (int i = 0; x < w; ++x, ++i, p += 4) one(p, t[i]);
    }
    return kOk;
}

int BwColorHalfTone(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        // The matrix value of each byte of an eight-pixel block (alpha's is not used).
        uint8_t t[32];
        for (int i = 0; i < 8; ++i)
            for (int c = 0; c < 4; ++c) t[4 * i + c] = kDitherMatrix[i][y & 7];
        uint8_t* p = row(img, y);
        int x = 0;
        for (; x + 8 <= w; x += 8, p += 32) {
            uint8_t out[32];
            for (int i = 0; i < 32; ++i) out[i] = (p[i] >> 2) > t[i] ? 255 : 0;
            for (int i = 0; i < 32; ++i) p[i] = (i & 3) == 3 ? p[i] : out[i];
        }
        for (int i = 0; x < w; ++x, ++i, p += 4)
            for (int c = 0; c < 3; ++c) p[c] = (p[c] >> 2) > t[4 * i + c] ? 255 : 0;
    }
    return kOk;
}

}  // extern "C"
