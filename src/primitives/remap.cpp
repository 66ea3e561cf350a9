// remap and remap32: every destination pixel takes the interpolated source value at its
// map position, or the background where the map marks it outside (x not greater than 0).
//
// remap32 is the per-frame loop of the remap effects. For the nearest and bilinear
// interpolators it runs inlined loops in place of one indirect call per pixel: a short run
// of pixels at a time, first their sample addresses and weights (straight-line arithmetic
// the compiler vectorises), then the loads and blends. They share the interpolators'
// sample addressing (primitives/remap.h), so the bytes are those of the callbacks.
#include "primitives/remap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane {
namespace {

constexpr int kRun = 256;

inline uint32_t loadPixel(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void storePixel(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }

// offset where the map's x is positive, else -1; written as a mask so that the loops
// computing offsets stay free of branches and vectorise.
inline int insideOr(float x, int offset) {
    const int inside = -static_cast<int>(x > 0.0f);
    return (offset & inside) | ~inside;
}

void fillBackground32(unsigned char* dst, std::size_t count, uint32_t bg) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(bg), static_cast<unsigned char>(bg >> 8),
        static_cast<unsigned char>(bg >> 16), static_cast<unsigned char>(bg >> 24)};
    for (std::size_t i = 0; i < count; ++i) std::memcpy(dst + 4 * i, bytes, 4);
}

// Nearest: one 32-bit copy per pixel. Needs wi * hi <= INT32_MAX (pixel offsets in int).
void remapNearest32(int wi, int hi, std::size_t count, const unsigned char* src, unsigned char* dst,
                    const float* map, uint32_t bg) {
    const float lastX = static_cast<float>(wi - 1);
    const float lastY = static_cast<float>(hi - 1);
    int offset[kRun];
    for (std::size_t start = 0; start < count; start += kRun) {
        const int run = count - start < kRun ? static_cast<int>(count - start) : kRun;
        const float* m = map + 2 * start;
        for (int k = 0; k < run; ++k) {
            const float x = m[2 * k];
            const float y = m[2 * k + 1];
            int xi = roundClamped(clampPosition(x, lastX));
            int yi = roundClamped(clampPosition(y, lastY));
            xi = xi < wi - 1 ? xi : wi - 1;
            yi = yi < hi - 1 ? yi : hi - 1;
            offset[k] = insideOr(x, yi * wi + xi);
        }
        unsigned char* out = dst + 4 * start;
        for (int k = 0; k < run; ++k) {
            const int o = offset[k];
            storePixel(out + 4 * k, o >= 0 ? loadPixel(src + 4 * static_cast<std::size_t>(o)) : bg);
        }
    }
}

// The four bytes of a bilinear pixel. With SSE2 the four bytes go through one vector of
// four floats: the same single-precision operations in the same order, and truncation
// toward zero, so the bytes equal blendBilinear's.
inline void blendPixel(const unsigned char* p00, const unsigned char* p10, const unsigned char* p01,
                       const unsigned char* p11, float a, float b, unsigned char* d) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    auto widen = [zero](const unsigned char* p) {
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(loadPixel(p)));
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
    };
    const __m128 f00 = widen(p00), f10 = widen(p10), f01 = widen(p01), f11 = widen(p11);
    const __m128 fa = _mm_set1_ps(a), fb = _mm_set1_ps(b);
    const __m128 top = _mm_add_ps(f00, _mm_mul_ps(_mm_sub_ps(f10, f00), fa));
    const __m128 bottom = _mm_add_ps(f01, _mm_mul_ps(_mm_sub_ps(f11, f01), fa));
    __m128i r = _mm_cvttps_epi32(_mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(bottom, top), fb)));
    r = _mm_packs_epi32(r, r);
    r = _mm_packus_epi16(r, r);
    storePixel(d, static_cast<uint32_t>(_mm_cvtsi128_si32(r)));
#else
    for (int c = 0; c < 4; ++c) d[c] = blendBilinear(p00[c], p10[c], p01[c], p11[c], a, b);
#endif
}

// Bilinear: four pixels and two weights per destination pixel, each byte blended in float.
void remapBilinear32(int wi, int hi, std::size_t count, const unsigned char* src,
                     unsigned char* dst, const float* map, uint32_t bg) {
    const float lastX = static_cast<float>(wi - 1);
    const float lastY = static_cast<float>(hi - 1);
    int offset[kRun], stepX[kRun], stepY[kRun];
    float fx[kRun], fy[kRun];
    for (std::size_t start = 0; start < count; start += kRun) {
        const int run = count - start < kRun ? static_cast<int>(count - start) : kRun;
        const float* m = map + 2 * start;
        for (int k = 0; k < run; ++k) {
            const float x = m[2 * k];
            const float y = m[2 * k + 1];
            const float cx = clampPosition(x, lastX);
            const float cy = clampPosition(y, lastY);
            int x0 = static_cast<int>(cx);
            int y0 = static_cast<int>(cy);
            fx[k] = cx - static_cast<float>(x0);
            fy[k] = cy - static_cast<float>(y0);
            x0 = x0 < wi - 1 ? x0 : wi - 1;
            y0 = y0 < hi - 1 ? y0 : hi - 1;
            stepX[k] = x0 < wi - 1 ? 4 : 0;
            stepY[k] = y0 < hi - 1 ? 4 * wi : 0;
            offset[k] = insideOr(x, 4 * (y0 * wi + x0));
        }
        unsigned char* out = dst + 4 * start;
        for (int k = 0; k < run; ++k) {
            const int o = offset[k];
            unsigned char* d = out + 4 * k;
            if (o < 0) {
                storePixel(d, bg);
                continue;
            }
            const unsigned char* p00 = src + o;
            const unsigned char* p10 = p00 + stepX[k];
            const unsigned char* p01 = p00 + stepY[k];
            const unsigned char* p11 = p01 + stepX[k];
            blendPixel(p00, p10, p01, p11, fx[k], fy[k], d);
        }
    }
}

}  // namespace
}  // namespace morvane

using namespace morvane;

extern "C" {

MORVANE_EXPORT void remap(int wi, int hi, int wo, int ho, unsigned char* src, unsigned char* dst,
                          float* map, unsigned char bg, interp_func f) {
    if (wo < 1 || ho < 1 || dst == nullptr || map == nullptr) return;
    const std::size_t count = static_cast<std::size_t>(wo) * static_cast<std::size_t>(ho);
    if (src == nullptr || wi < 1 || hi < 1 || f == nullptr) {
        std::memset(dst, bg, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const float x = map[2 * i];
        if (x > 0.0f) {
            f(src, wi, hi, x, map[2 * i + 1], dst + i);
        } else {
            dst[i] = bg;
        }
    }
}

MORVANE_EXPORT void remap32(int wi, int hi, int wo, int ho, unsigned char* src, unsigned char* dst,
                            float* map, unsigned int bg, interp_func f) {
    if (wo < 1 || ho < 1 || dst == nullptr || map == nullptr) return;
    const std::size_t count = static_cast<std::size_t>(wo) * static_cast<std::size_t>(ho);
    if (src == nullptr || wi < 1 || hi < 1 || f == nullptr) {
        fillBackground32(dst, count, bg);
        return;
    }
    // The inlined loops address pixels with int offsets, 4 * wi * hi of them.
    const bool smallSource = static_cast<int64_t>(wi) * hi <= INT32_MAX / 4;
    if (smallSource && f == interpNN_b32) {
        remapNearest32(wi, hi, count, src, dst, map, bg);
        return;
    }
    if (smallSource && f == interpBL_b32) {
        remapBilinear32(wi, hi, count, src, dst, map, bg);
        return;
    }
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(bg), static_cast<unsigned char>(bg >> 8),
        static_cast<unsigned char>(bg >> 16), static_cast<unsigned char>(bg >> 24)};
    for (std::size_t i = 0; i < count; ++i) {
        const float x = map[2 * i];
        if (x > 0.0f) {
            f(src, wi, hi, x, map[2 * i + 1], dst + 4 * i);
        } else {
            std::memcpy(dst + 4 * i, bytes, 4);
        }
    }
}

}  // extern "C"
