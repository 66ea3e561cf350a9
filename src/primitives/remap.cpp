// remap and remap32: every destination pixel takes the interpolated source value at its
// map position, or the background where the map marks it outside (x not greater than 0).
//
// remap32 is the per-frame loop of the remap effects. For the nearest and bilinear
// interpolators it runs inlined loops in place of one indirect call per pixel: a short run
// of pixels at a time, first their sample addresses and weights (straight-line arithmetic
// the compiler vectorises, for the baseline and again for AVX2 where the processor has it),
// then the loads and blends. They share the interpolators' sample addressing
// (primitives/remap.h), so the bytes are those of the callbacks.
#include "primitives/remap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/vector_path.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(MORVANE_AVX2_PATH)
#include <immintrin.h>
#endif

namespace morvane {
namespace {

constexpr int kRun = 256;
constexpr int kAhead = 16;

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
// Compiled for the baseline and for AVX2, like the bilinear loop below.
__attribute__((always_inline)) inline void nearestBody(int wi, int hi, std::size_t count,
                                                       const unsigned char* src, unsigned char* dst,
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
        // The reads follow the map, which the processor cannot foresee: each is asked for
        // kAhead pixels early (a prefetch never faults, also for the -1 of the background).
        int k = 0;
        for (; k + kAhead < run; ++k) {
            __builtin_prefetch(src + 4 * static_cast<std::ptrdiff_t>(offset[k + kAhead]));
            const int o = offset[k];
            storePixel(out + 4 * k, o >= 0 ? loadPixel(src + 4 * static_cast<std::size_t>(o)) : bg);
        }
        for (; k < run; ++k) {
            const int o = offset[k];
            storePixel(out + 4 * k, o >= 0 ? loadPixel(src + 4 * static_cast<std::size_t>(o)) : bg);
        }
    }
}

void remapNearest32(int wi, int hi, std::size_t count, const unsigned char* src, unsigned char* dst,
                    const float* map, uint32_t bg) {
    nearestBody(wi, hi, count, src, dst, map, bg);
}

#if defined(MORVANE_AVX2_PATH)
__attribute__((target("avx2"))) void remapNearest32Avx2(int wi, int hi, std::size_t count,
                                                        const unsigned char* src,
                                                        unsigned char* dst, const float* map,
                                                        uint32_t bg) {
    nearestBody(wi, hi, count, src, dst, map, bg);
}
#endif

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

#if defined(MORVANE_AVX2_PATH)
// Two bilinear pixels per vector, one in each half: each half runs blendPixel's single-
// precision operations in the same order on its own pixel's four bytes. A pixel's two
// upper samples lie side by side (stepX 4), as do its two lower ones, so each pair comes
// in one 8-byte load. Pairs with a pixel outside or on the last column go one at a time.
// The stores follow the loads of each pair, so this loop never runs in place.
__attribute__((target("avx2"))) int blendPairsAvx2(const unsigned char* src, int run,
                                                   const int* offset, const int* stepX,
                                                   const int* stepY, const float* fx,
                                                   const float* fy, unsigned char* out,
                                                   uint32_t bg) {
    const __m256i spread = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i gather = _mm256_setr_epi32(0, 4, 0, 4, 0, 4, 0, 4);
    int k = 0;
    for (; k + 2 <= run; k += 2) {
        // The upper and lower samples of a pixel kAhead pixels on, asked for early (see
        // nearestBody).
        if (k + kAhead < run) {
            const unsigned char* next = src + offset[k + kAhead];
            __builtin_prefetch(next);
            __builtin_prefetch(next + stepY[k + kAhead]);
        }
        const int oa = offset[k], ob = offset[k + 1];
        if ((oa | ob) < 0 || (stepX[k] & stepX[k + 1]) == 0) {
            for (int j = k; j < k + 2; ++j) {
                unsigned char* d = out + 4 * j;
                const int o = offset[j];
                if (o < 0) {
                    storePixel(d, bg);
                    continue;
                }
                const unsigned char* p00 = src + o;
                const unsigned char* p01 = p00 + stepY[j];
                blendPixel(p00, p00 + stepX[j], p01, p01 + stepX[j], fx[j], fy[j], d);
            }
            continue;
        }
        // The side-by-side samples of both pixels, as a0 b0 a1 b1.
        auto pairs = [](const unsigned char* a, const unsigned char* b) {
            const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
            const __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b));
            return _mm_shuffle_epi32(_mm_unpacklo_epi64(lo, hi), _MM_SHUFFLE(3, 1, 2, 0));
        };
        const __m128i upper = pairs(src + oa, src + ob);
        const __m128i lower = pairs(src + oa + stepY[k], src + ob + stepY[k + 1]);
        const __m256 f00 = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(upper));
        const __m256 f10 = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(upper, 8)));
        const __m256 f01 = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(lower));
        const __m256 f11 = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(lower, 8)));
        // The two pixels' weights, each across its half.
        const __m256 a = _mm256_permutevar8x32_ps(
            _mm256_castps128_ps256(
                _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(fx + k)))),
            spread);
        const __m256 b = _mm256_permutevar8x32_ps(
            _mm256_castps128_ps256(
                _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(fy + k)))),
            spread);
        const __m256 top = _mm256_add_ps(f00, _mm256_mul_ps(_mm256_sub_ps(f10, f00), a));
        const __m256 bottom = _mm256_add_ps(f01, _mm256_mul_ps(_mm256_sub_ps(f11, f01), a));
        __m256i r =
            _mm256_cvttps_epi32(_mm256_add_ps(top, _mm256_mul_ps(_mm256_sub_ps(bottom, top), b)));
        r = _mm256_packs_epi32(r, r);
        r = _mm256_packus_epi16(r, r);
        r = _mm256_permutevar8x32_epi32(r, gather);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * k), _mm256_castsi256_si128(r));
    }
    return k;
}
#endif

// Bilinear: four pixels and two weights per destination pixel, each byte blended in float.
// The addresses and weights of a run are straight-line arithmetic, written once and
// compiled for the baseline and for AVX2 (where the blends go two pixels per vector).
template <bool kPairs>
__attribute__((always_inline)) inline void bilinearBody(int wi, int hi, std::size_t count,
                                                        const unsigned char* src,
                                                        unsigned char* dst, const float* map,
                                                        uint32_t bg) {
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
        int k = 0;
#if defined(MORVANE_AVX2_PATH)
        if constexpr (kPairs) k = blendPairsAvx2(src, run, offset, stepX, stepY, fx, fy, out, bg);
#endif
        for (; k < run; ++k) {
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

void remapBilinear32(int wi, int hi, std::size_t count, const unsigned char* src,
                     unsigned char* dst, const float* map, uint32_t bg) {
    bilinearBody<false>(wi, hi, count, src, dst, map, bg);
}

#if defined(MORVANE_AVX2_PATH)
__attribute__((target("avx2"))) void remapBilinear32Avx2(int wi, int hi, std::size_t count,
                                                         const unsigned char* src,
                                                         unsigned char* dst, const float* map,
                                                         uint32_t bg) {
    bilinearBody<true>(wi, hi, count, src, dst, map, bg);
}
#endif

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
#if defined(MORVANE_AVX2_PATH)
        if (vectorPath() == VectorPath::Avx2) {
            remapNearest32Avx2(wi, hi, count, src, dst, map, bg);
            return;
        }
#endif
        remapNearest32(wi, hi, count, src, dst, map, bg);
        return;
    }
    if (smallSource && f == interpBL_b32) {
        // The AVX2 loop reads both pixels of a pair before it writes them: only for a
        // destination apart from the source (the pixel loop runs in place as it always did).
        const auto from = reinterpret_cast<std::uintptr_t>(src);
        const auto to = reinterpret_cast<std::uintptr_t>(dst);
        const bool apart =
            from + 4 * static_cast<std::size_t>(wi) * hi <= to || to + 4 * count <= from;
#if defined(MORVANE_AVX2_PATH)
        if (apart && vectorPath() == VectorPath::Avx2) {
            remapBilinear32Avx2(wi, hi, count, src, dst, map, bg);
            return;
        }
#endif
        (void)apart;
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
