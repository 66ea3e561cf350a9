// Flat BGRA pixel utilities: alpha blending, blend modes with an opacity, per-channel
// lookup tables, HLS helpers, a byte scale, extrapolation tuners and 24/32-bit packing.
// Every loop is written over plain bytes or pixels so the compiler vectorises it; the
// integer results are exactly those of the per-pixel formulas.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "framework/clamp.h"
#include "morvane/primitives.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// x >> n rounding toward minus infinity, defined for negative x.
inline int64_t floorShr(int64_t x, int n) { return x >= 0 ? x >> n : ~(~x >> n); }

using morvane::clampByte;

// Row step in bytes of a byte stride counted in whole pixels (the stride floored to a
// multiple of 4).
inline ptrdiff_t wholePixelStep(int strideBytes) { return ptrdiff_t(floorShr(strideBytes, 2)) * 4; }

// Blend-mode formulas; b is the base byte, s the blend byte. The vector forms work on
// eight 16-bit lanes holding bytes; every intermediate stays below 65536.
struct Overlay {
    static unsigned apply(unsigned b, unsigned s) {
        return b < 128 ? (s * b) >> 7 : 255 - (((255 - s) * (255 - b)) >> 7);
    }
#if defined(__SSE2__)
    static __m128i apply(__m128i b, __m128i s) {
        const __m128i c255 = _mm_set1_epi16(255);
        const __m128i dark = _mm_srli_epi16(_mm_mullo_epi16(s, b), 7);
        const __m128i light = _mm_sub_epi16(
            c255,
            _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(c255, s), _mm_sub_epi16(c255, b)), 7));
        const __m128i low = _mm_cmplt_epi16(b, _mm_set1_epi16(128));
        return _mm_or_si128(_mm_and_si128(low, dark), _mm_andnot_si128(low, light));
    }
#endif
};
struct Multiply {
    static unsigned apply(unsigned b, unsigned s) { return (s * b + 255) >> 8; }
#if defined(__SSE2__)
    static __m128i apply(__m128i b, __m128i s) {
        // The shift has to be the logical one: sums above 32767 look negative in a signed 16-bit
        // lane, and an arithmetic shift would carry the sign down.
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, b), _mm_set1_epi16(255)), 8);
    }
#endif
};
struct Screen {
    static unsigned apply(unsigned b, unsigned s) { return 255 - (((255 - s) * (255 - b)) >> 8); }
#if defined(__SSE2__)
    static __m128i apply(__m128i b, __m128i s) {
        const __m128i c255 = _mm_set1_epi16(255);
        return _mm_sub_epi16(
            c255,
            _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(c255, s), _mm_sub_epi16(c255, b)), 8));
    }
#endif
};
struct LinearDodge {
    static unsigned apply(unsigned b, unsigned s) { return std::min(s + b, 255u); }
#if defined(__SSE2__)
    static __m128i apply(__m128i b, __m128i s) {
        // A signed minimum is enough here, since the sum of two bytes is at most 510.
        return _mm_min_epi16(_mm_add_epi16(s, b), _mm_set1_epi16(255));
    }
#endif
};

// Mixes the mode's value v into b: b + floor((v - b) * opacity / 256), computed as the
// equal non-negative form (b * (256 - opacity) + v * opacity) >> 8, which fits 16 bits
// and gives v itself at full opacity.
template <class Mode>
void blendRows(int w, int h, unsigned char* base, int baseStride, const unsigned char* blend,
               int blendStride, int opacity, unsigned channels) {
    if (!base || !blend || w < 1 || h < 1) return;
    // Full opacity is 256, not 255. At 255 the base still keeps a weight of 1/256.
    const unsigned op = unsigned(std::clamp(opacity, 0, 256));
    const unsigned inv = 256 - op;
    // Negative strides are accepted and walk upward in memory, so the pointer has to address the
    // first row processed. Flooring turns 1283 into 1280 and -1281 into -1284.
    const ptrdiff_t baseStep = wholePixelStep(baseStride);
    const ptrdiff_t blendStep = wholePixelStep(blendStride);
    const size_t n = size_t(w) * 4;
#if defined(__SSE2__)
    const __m128i vop = _mm_set1_epi16(short(op));
    const __m128i vinv = _mm_set1_epi16(short(inv));
    const __m128i zero = _mm_setzero_si128();
    // Bytes set in this mask are taken from the untouched base. With one channel that is G, R and
    // alpha, so only B changes; otherwise it is alpha alone.
    const __m128i keep = _mm_set1_epi32(channels == 1 ? int(0xFFFFFF00u) : int(0xFF000000u));
#endif
    for (int y = 0; y < h; ++y) {
        unsigned char* b = base + y * baseStep;
        const unsigned char* s = blend + y * blendStep;
        size_t i = 0;
#if defined(__SSE2__)
        // Four pixels per step with unaligned access; the scalar loop below finishes the row. A
        // width of 7 is 28 bytes: 16 are done here and 12 there.
        for (; i + 16 <= n; i += 16) {
            const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            __m128i out[2];
            for (int half = 0; half < 2; ++half) {
                const __m128i bb = half ? _mm_unpackhi_epi8(bv, zero) : _mm_unpacklo_epi8(bv, zero);
                const __m128i ss = half ? _mm_unpackhi_epi8(sv, zero) : _mm_unpacklo_epi8(sv, zero);
                // The argument type selects the vector overload. It must agree with the scalar one
                // for every pair of bytes, or the last pixels of a row would differ from the rest.
                const __m128i v = Mode::apply(bb, ss);
                out[half] = _mm_srli_epi16(
                    _mm_add_epi16(_mm_mullo_epi16(bb, vinv), _mm_mullo_epi16(v, vop)), 8);
            }
            // Each lane is at most 65280 >> 8 = 255, so the saturating pack never alters a value.
            const __m128i mixed = _mm_packus_epi16(out[0], out[1]);
            const __m128i res =
                _mm_or_si128(_mm_and_si128(keep, bv), _mm_andnot_si128(keep, mixed));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(b + i), res);
        }
#endif
        for (; i < n; ++i) {
            const unsigned bv = b[i];
            const unsigned v = Mode::apply(bv, unsigned(s[i]));
            // With b = 100, v = 200 and opacity 64 this is (100 * 192 + 200 * 64) >> 8 = 125.
            const unsigned mixed = (bv * inv + v * op) >> 8;
            // The vector loop advances by whole pixels, so i & 3 is still the channel index here:
            // 0 for B up to 3 for alpha.
            b[i] = uint8_t((i & 3) < channels ? mixed : bv);
        }
    }
}

// Mode 1 limits the blend to the blue byte; any other value blends B, G and R.
inline unsigned modeChannels(int mode) { return mode == 1 ? 1u : 3u; }

// Tuner core: each of B, G, R of every pixel becomes f(c, pixel), alpha copied.
template <class F>
void tuneRows(const unsigned int* src, int w, int h, int srcStride, unsigned int* dst,
              int dstStride, F f) {
    if (!src || !dst || w < 1 || h < 1) return;
    for (int y = 0; y < h; ++y) {
        // Strides are counted in pixels here, not bytes, because the pointers step over whole
        // 32-bit values.
        const unsigned int* s = src + ptrdiff_t(y) * srcStride;
        unsigned int* d = dst + ptrdiff_t(y) * dstStride;
        for (int x = 0; x < w; ++x) {
            // The pixel is read completely before its result is stored, so src and dst may be the
            // same image with the same stride.
            const uint32_t p = s[x];
            const int b = int(p & 255), g = int((p >> 8) & 255), r = int((p >> 16) & 255);
            // f has to return 0..255: its results are shifted and merged without a mask, so a
            // larger or negative value would spill into the neighbouring channels.
            d[x] = (p & 0xFF000000u) | uint32_t(f(b, b, g, r)) | uint32_t(f(g, b, g, r)) << 8 |
                   uint32_t(f(r, b, g, r)) << 16;
        }
    }
}

// Beyond +-65536 every tuner result is already 0 or 255 (or the reference itself), so the
// factor is limited there and the products stay within 32 bits.
inline int64_t tunerFactor(int k) { return std::clamp(k, -65536, 65536); }

}  // namespace

extern "C" {

MORVANE_EXPORT void ImageBlending_BGRA(unsigned int* base, unsigned int* over, int w, int h) {
    if (!base || !over || w < 1 || h < 1) return;
    const size_t n = size_t(w) * size_t(h);
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i ov = _mm_loadu_si128(reinterpret_cast<const __m128i*>(over + i));
        const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        __m128i out[2];
        for (int half = 0; half < 2; ++half) {
            const __m128i o = half ? _mm_unpackhi_epi8(ov, zero) : _mm_unpacklo_epi8(ov, zero);
            const __m128i b = half ? _mm_unpackhi_epi8(bv, zero) : _mm_unpacklo_epi8(bv, zero);
            // Each pixel's alpha in all four of its lanes.
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(o, 0xFF), 0xFF);
            out[half] = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(o, a), _mm_mullo_epi16(b, _mm_sub_epi16(c255, a))),
                8);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(base + i),
                         _mm_or_si128(_mm_packus_epi16(out[0], out[1]), opaque));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t o = over[i];
        const uint32_t b = base[i];
        const uint32_t a = o >> 24;
        const uint32_t ia = 255 - a;
        // B and R side by side in 16-bit halves (each product sum stays below 65536).
        const uint32_t rb = (((o & 0x00FF00FFu) * a + (b & 0x00FF00FFu) * ia) >> 8) & 0x00FF00FFu;
        const uint32_t g = (((o & 0x0000FF00u) * a + (b & 0x0000FF00u) * ia) >> 8) & 0x0000FF00u;
        base[i] = 0xFF000000u | rb | g;
    }
}

MORVANE_EXPORT void FilterImgByMappingTable_BGRA(unsigned int* img, int strideBytes, int w, int h,
                                                 int* tabB, int* tabG, int* tabR) {
    if (!img || !tabB || !tabG || !tabR || h < 1 || w < 1) return;
    // Entries are masked to a byte so a stray value cannot reach the next channel.
    uint32_t lb[256], lg[256], lr[256];
    for (int i = 0; i < 256; ++i) {
        lb[i] = uint32_t(tabB[i]) & 0xFFu;
        lg[i] = (uint32_t(tabG[i]) & 0xFFu) << 8;
        lr[i] = (uint32_t(tabR[i]) & 0xFFu) << 16;
    }
    const ptrdiff_t step = ptrdiff_t(floorShr(strideBytes, 2));
    for (int y = 0; y < h; ++y) {
        unsigned int* row = img + y * step;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            row[x] = (p & 0xFF000000u) | lb[p & 255] | lg[(p >> 8) & 255] | lr[(p >> 16) & 255];
        }
    }
}

MORVANE_EXPORT void DoImgOverlayAndBlend_BGRA(int w, int h, unsigned char* base, int baseStride,
                                              unsigned char* blend, int blendStride, int opacity,
                                              int mode) {
    blendRows<Overlay>(w, h, base, baseStride, blend, blendStride, opacity, modeChannels(mode));
}

MORVANE_EXPORT void DoImgMultiplyAndBlend_BGRA(int w, int h, unsigned char* base, int baseStride,
                                               unsigned char* blend, int blendStride, int opacity,
                                               int mode) {
    blendRows<Multiply>(w, h, base, baseStride, blend, blendStride, opacity, modeChannels(mode));
}

MORVANE_EXPORT void DoImgScreenAndBlend_BGRA(int w, int h, unsigned char* base, int baseStride,
                                             unsigned char* blend, int blendStride, int opacity) {
    blendRows<Screen>(w, h, base, baseStride, blend, blendStride, opacity, 3);
}

MORVANE_EXPORT void DoImgLinearDodgeAndBlend_BGRA(int w, int h, unsigned char* base, int baseStride,
                                                  unsigned char* blend, int blendStride,
                                                  int opacity) {
    blendRows<LinearDodge>(w, h, base, baseStride, blend, blendStride, opacity, 3);
}

// Piecewise-linear hue ramp in degrees: rising from m1 to m2 below 60, flat to 180, falling back
// to m1 at 240. With m1 = 50 and m2 = 200, hue 30 and hue 210 both give 125. The hue is not
// wrapped, so a caller that offsets it must bring it back into 0..359: -30 would continue the
// first slope down to -25.
MORVANE_EXPORT void Color_HueToRgb(int m1, int m2, int hue, int* out) {
    if (!out) return;
    // 64-bit so extreme arguments cannot overflow; the store saturates to int.
    const int64_t a = m1, d = int64_t(m2) - m1;
    int64_t v;
    if (hue < 60)
        v = a + d * hue / 60;
    else if (hue < 180)
        v = m2;
    else if (hue < 240)
        v = a + d * (240 - int64_t(hue)) / 60;
    else
        v = m1;
    *out = int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// There is no hue or saturation argument: green receives the upper level and red and blue the
// lower one, a fully saturated green of the given lightness. Lightness 100 gives (0, 200, 0) and
// 200 gives (145, 255, 145). At 128 the upper level is 256, which the clamp brings to 255. Any of
// the output pointers may be null.
MORVANE_EXPORT void Color_HlsToRgb(int lightness, int* r, int* g, int* b) {
    const int64_t twice = 2 * int64_t(lightness);
    const int64_t m2 = lightness < 129 ? twice : 255;
    const int64_t m1 = twice - m2;
    const int lo = clampByte(m1), hi = clampByte(m2);
    if (r) *r = lo;
    if (g) *g = hi;
    if (b) *b = lo;
}

MORVANE_EXPORT void ImageColorScaleByChannel(unsigned char* img, int strideBytes, int w, int h,
                                             int channels, float scale) {
    if (!img || h < 1 || w < 1 || channels < 1) return;
    // k = (int)(scale * 256), saturated: past +-65536 every output is already 0 or 255,
    // and NaN counts as 0.
    const float f = scale * 256.0f;
    // Stays 0 for NaN, which fails both range tests and the f == f test. The range tests come
    // first because converting an out-of-range float to int is undefined.
    int k = 0;
    if (f >= 65536.0f)
        k = 65536;
    else if (f <= -65536.0f)
        k = -65536;
    else if (f == f)
        k = int(f);
    // Every channel is scaled, alpha included when channels is 4; row padding is left alone.
    const size_t n = size_t(w) * size_t(channels);
    const uint32_t uk = k > 0 ? uint32_t(k) : 0;  // a factor <= 0 maps every byte to 0
    for (int y = 0; y < h; ++y) {
        unsigned char* row = img + ptrdiff_t(y) * strideBytes;
        // The product is at most 255 * 65536, well within 32 bits. A scale of 1.5 gives k = 384,
        // so 100 becomes 150 and 200 becomes 300, capped at 255.
        for (size_t i = 0; i < n; ++i) row[i] = uint8_t(std::min((row[i] * uk) >> 8, 255u));
    }
}

MORVANE_EXPORT void TuneImgLumiByExtrapolation_BGRA(unsigned int* src, int w, int h, int srcStride,
                                                    unsigned int* dst, int dstStride, int k) {
    const int64_t kk = tunerFactor(k);
    tuneRows(src, w, h, srcStride, dst, dstStride,
             [kk](int c, int, int, int) { return clampByte(floorShr(c * kk, 8)); });
}

MORVANE_EXPORT void TuneImgSaturationByExtrapolation_BGRA(unsigned int* src, int w, int h,
                                                          int srcStride, unsigned int* dst,
                                                          int dstStride, int k) {
    const int64_t kk = tunerFactor(k);
    tuneRows(src, w, h, srcStride, dst, dstStride, [kk](int c, int b, int g, int r) {
        // The weights add up to 255 and the added 255 makes up the difference, so a neutral pixel
        // of value v yields exactly v and stays unchanged for any k.
        const int64_t grey = (76 * r + 150 * g + 29 * b + 255) >> 8;
        // Moves c along the line from grey: k = 0 gives grey, 256 gives c, and more pushes past
        // it. For r = 200, g = 100, b = 50 the grey is 124, and k = 512 gives 276, 76 and -24,
        // clamped to 255, 76 and 0.
        return clampByte(floorShr(c * kk + grey * (256 - kk), 8));
    });
}

MORVANE_EXPORT void TuneImgContrastByExtrapolation_BGRA(unsigned int* src, int w, int h,
                                                        int srcStride, unsigned int* dst,
                                                        int dstStride, int k) {
    const int64_t kk = tunerFactor(k);
    tuneRows(src, w, h, srcStride, dst, dstStride, [kk](int c, int, int, int) {
        // The same extrapolation around a fixed 128: k = 0 flattens every channel to 128, and k =
        // 512 moves 100 to 72.
        return clampByte(floorShr(c * kk + 128 * (256 - kk), 8));
    });
}

// Drops the fourth byte and keeps the channel order. Strides are in bytes and used as given.
MORVANE_EXPORT void RGB32ToRGB24(unsigned char* src, unsigned char* dst, int srcStride,
                                 int dstStride, int w, int h) {
    if (!src || !dst || w < 1 || h < 1) return;
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = src + ptrdiff_t(y) * srcStride;
        unsigned char* d = dst + ptrdiff_t(y) * dstStride;
        for (int x = 0; x < w; ++x) {
            d[3 * x] = s[4 * x];
            d[3 * x + 1] = s[4 * x + 1];
            d[3 * x + 2] = s[4 * x + 2];
        }
    }
}

// The fourth byte of each output pixel is not written, so dst keeps whatever it held there and a
// caller that needs alpha must set it. The buffers must not overlap: the wider output would
// overwrite source pixels not yet read.
MORVANE_EXPORT void RGB24ToRGB32(unsigned char* src, unsigned char* dst, int srcStride,
                                 int dstStride, int w, int h) {
    if (!src || !dst || w < 1 || h < 1) return;
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = src + ptrdiff_t(y) * srcStride;
        unsigned char* d = dst + ptrdiff_t(y) * dstStride;
        for (int x = 0; x < w; ++x) {
            d[4 * x] = s[3 * x];
            d[4 * x + 1] = s[3 * x + 1];
            d[4 * x + 2] = s[3 * x + 2];
        }
    }
}

}  // extern "C"
