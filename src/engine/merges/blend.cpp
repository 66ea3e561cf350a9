// The classic blend modes of the merge family. f is the frame's byte, p the picture's byte
// of the same channel at the same pixel; all arithmetic is integer. The blends with a
// non-trivial formula (hard light, overlay, colour dodge, soft light) are precomputed into
// a 256 x 256 table (row = frame value, column = picture value) in the instance's work
// memory and rebuilt only when change bit 1 asks for it.
#include <algorithm>
#include <cmath>

#include "engine/merges/merge_loop.h"
#include "engine/merges/merges.h"

namespace morvane {
namespace {

constexpr int kBlendTableBytes = 256 * 256;

// Percent table of overlay and linear burn: the picture lightened toward white as param1
// falls from 100 (unchanged) to 0 (white).
void buildPercentTable(uint8_t* t, int param1) {
    const int p = limit_min_max(param1, 0, 100);
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>((25500 + (i - 255) * p) / 100);
}

template <class F>
void buildBlendTable(uint8_t* table, F formula) {
    for (int f = 0; f < 256; ++f)
        for (int p = 0; p < 256; ++p) table[f << 8 | p] = static_cast<uint8_t>(formula(f, p));
}

// Hard light branches on the frame value.
int hardLight(int f, int p) {
    return f < 128 ? (p * f + 127) >> 7 : 255 - (((255 - p) * (255 - f) + 127) >> 7);
}

// Overlay branches on the (lightened) picture value.
int overlay(int f, int p) {
    return p < 128 ? (p * f + 127) >> 7 : 255 - (((255 - p) * (255 - f) + 127) >> 7);
}

int colorDodge(int f, int p) { return p == 255 ? 255 : std::min(f * 255 / (255 - p), 255); }

// The table work memory of a routine, or null (-6) when it cannot be had.
uint8_t* workMemory(AME_INST* inst, int bytes, int bits) {
    return static_cast<uint8_t*>(GetInstMem(inst, bytes, bits));
}

// A 256 x 256 blend routine: table built on change bit 1, then one lookup per channel.
template <class F>
int tableBlend(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst, F formula) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    uint8_t* table = workMemory(inst, kBlendTableBytes, AME_CHANGE_TABLES);
    if (table == nullptr) return AME_E_MEMORY;
    if (inst->changeBits & AME_CHANGE_TABLES) {
        buildBlendTable(table, formula);
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    mergeFrameTable(frame, picture, table);
    return AME_OK;
}

// The plain blends, each in its byte, SSE2 and AVX2 forms (see merge_loop.h). The products
// run in 16-bit lanes: a * b + 255 <= 255 * 255 + 255 = 65280 fits an unsigned lane, and the
// low half of the 16-bit product (mullo) is the whole product.
#if defined(MORVANE_MERGE_SIMD)
// (a * b + 255) >> 8 of the bytes of a and b.
inline __m128i productSse2(__m128i a, __m128i b) {
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(255);
    const __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    return _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(lo, round), 8),
                            _mm_srli_epi16(_mm_add_epi16(hi, round), 8));
}

// f + 2p - 255 of 16-bit lanes holding bytes: -255..510, no overflow.
inline __m128i linearLightSse2(__m128i f, __m128i p) {
    return _mm_sub_epi16(_mm_add_epi16(f, _mm_add_epi16(p, p)), _mm_set1_epi16(255));
}

// The same in 256-bit registers: unpack and pack both work within each 128-bit half, so
// the bytes come back in their places.
MORVANE_MERGE_AVX2 inline __m256i productAvx2(__m256i a, __m256i b) {
    const __m256i zero = _mm256_setzero_si256(), round = _mm256_set1_epi16(255);
    const __m256i lo =
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero));
    const __m256i hi =
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero));
    return _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(lo, round), 8),
                               _mm256_srli_epi16(_mm256_add_epi16(hi, round), 8));
}

MORVANE_MERGE_AVX2 inline __m256i linearLightAvx2(__m256i f, __m256i p) {
    return _mm256_sub_epi16(_mm256_add_epi16(f, _mm256_add_epi16(p, p)), _mm256_set1_epi16(255));
}
#endif

// (255 f + 255) >> 8 = f + ((255 - f) >> 8) = f: a picture byte of 255 leaves the frame.
struct MultiplyBlend {
    static constexpr int kNeutral = 255;
    static uint8_t byte(uint8_t f, uint8_t p) {
        return static_cast<uint8_t>((static_cast<unsigned>(f) * p + 255u) >> 8);
    }
#if defined(MORVANE_MERGE_SIMD)
    static __m128i sse2(__m128i f, __m128i p) { return productSse2(f, p); }
    MORVANE_MERGE_AVX2 static __m256i avx2(__m256i f, __m256i p) { return productAvx2(f, p); }
#endif
};

// The saturating byte add is min(f + p, 255).
struct LinearDodgeBlend {
    static constexpr int kNeutral = 0;
    static uint8_t byte(uint8_t f, uint8_t p) {
        return static_cast<uint8_t>(std::min(static_cast<unsigned>(f) + p, 255u));
    }
#if defined(MORVANE_MERGE_SIMD)
    static __m128i sse2(__m128i f, __m128i p) { return _mm_adds_epu8(f, p); }
    MORVANE_MERGE_AVX2 static __m256i avx2(__m256i f, __m256i p) { return _mm256_adds_epu8(f, p); }
#endif
};

struct DarkerBlend {
    static constexpr int kNeutral = 255;
    static uint8_t byte(uint8_t f, uint8_t p) { return std::min(f, p); }
#if defined(MORVANE_MERGE_SIMD)
    static __m128i sse2(__m128i f, __m128i p) { return _mm_min_epu8(f, p); }
    MORVANE_MERGE_AVX2 static __m256i avx2(__m256i f, __m256i p) { return _mm256_min_epu8(f, p); }
#endif
};

struct BrighterBlend {
    static constexpr int kNeutral = 0;
    static uint8_t byte(uint8_t f, uint8_t p) { return std::max(f, p); }
#if defined(MORVANE_MERGE_SIMD)
    static __m128i sse2(__m128i f, __m128i p) { return _mm_max_epu8(f, p); }
    MORVANE_MERGE_AVX2 static __m256i avx2(__m256i f, __m256i p) { return _mm256_max_epu8(f, p); }
#endif
};

// 255 - x of a byte is its complement: screen is the complement of the product of the
// complements, and a picture byte of 0 leaves the frame as a 255 does in multiply.
struct ScreenBlend {
    static constexpr int kNeutral = 0;
    static uint8_t byte(uint8_t f, uint8_t p) {
        const unsigned a = 255u - f, b = 255u - p;
        return static_cast<uint8_t>(255u - ((a * b + 255u) >> 8));
    }
#if defined(MORVANE_MERGE_SIMD)
    static __m128i sse2(__m128i f, __m128i p) {
        const __m128i ones = _mm_set1_epi8(-1);
        return _mm_xor_si128(productSse2(_mm_xor_si128(f, ones), _mm_xor_si128(p, ones)), ones);
    }
    MORVANE_MERGE_AVX2 static __m256i avx2(__m256i f, __m256i p) {
        const __m256i ones = _mm256_set1_epi8(-1);
        return _mm256_xor_si256(productAvx2(_mm256_xor_si256(f, ones), _mm256_xor_si256(p, ones)),
                                ones);
    }
#endif
};

// f + 2p - 255 in 16-bit lanes, clamped to 0..255 by the signed saturating pack. No
// picture byte gives back every frame byte (127 gives f - 1, 128 gives f + 1).
struct LinearLightBlend {
    static constexpr int kNeutral = -1;
    static uint8_t byte(uint8_t f, uint8_t p) {
        const int v = static_cast<int>(f) + 2 * static_cast<int>(p) - 255;
        return static_cast<uint8_t>(std::min(std::max(v, 0), 255));
    }
#if defined(MORVANE_MERGE_SIMD)
    static __m128i sse2(__m128i f, __m128i p) {
        const __m128i zero = _mm_setzero_si128();
        return _mm_packus_epi16(
            linearLightSse2(_mm_unpacklo_epi8(f, zero), _mm_unpacklo_epi8(p, zero)),
            linearLightSse2(_mm_unpackhi_epi8(f, zero), _mm_unpackhi_epi8(p, zero)));
    }
    MORVANE_MERGE_AVX2 static __m256i avx2(__m256i f, __m256i p) {
        const __m256i zero = _mm256_setzero_si256();
        return _mm256_packus_epi16(
            linearLightAvx2(_mm256_unpacklo_epi8(f, zero), _mm256_unpacklo_epi8(p, zero)),
            linearLightAvx2(_mm256_unpackhi_epi8(f, zero), _mm256_unpackhi_epi8(p, zero)));
    }
#endif
};

template <class Blend>
int plainBlend(AME_IMAGE* frame, AME_IMAGE* picture) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    mergeFrame<Blend>(frame, picture);
    return AME_OK;
}

// The flat colour c mixed in at opacity a: f <- (f * (256 - a) + c * a) >> 8 for B, G and R.
// The vector loops run it on all four bytes in 16-bit lanes with the factor 256 - a and the
// term c * a for B, G, R and 256 and 0 for A, which gives back (f * 256) >> 8 = f: the alpha
// byte comes through with no select. The sum f * (256 - a) + c * a <= 255 * 256 = 65280
// fits an unsigned lane (mullo gives the whole product, at most 255 * 256).
void colourRowBytes(uint8_t* f, int n, const int* k, int a) {
    for (int i = 0; i < n; i += 4)
        for (int c = 0; c < 3; ++c)
            f[i + c] = static_cast<uint8_t>((f[i + c] * (256 - a) + k[c]) >> 8);
}

#if defined(MORVANE_MERGE_SIMD)
// Four 16-bit lanes B, G, R, A of one pixel, as a 64-bit pattern to repeat over a register.
long long pixelLanes(unsigned b, unsigned g, unsigned r, unsigned a) {
    return static_cast<long long>(static_cast<uint64_t>(b) | static_cast<uint64_t>(g) << 16 |
                                  static_cast<uint64_t>(r) << 32 | static_cast<uint64_t>(a) << 48);
}

int colourRowSse2(uint8_t* f, int n, __m128i factor, __m128i term) {
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + i));
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), factor), term);
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), factor), term);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(f + i),
                         _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
    }
    return i;
}

MORVANE_MERGE_AVX2 void colourFrameAvx2(AME_IMAGE* frame, long long factorLanes,
                                        long long termLanes, const int* k, int a) {
    const __m256i factor = _mm256_set1_epi64x(factorLanes), term = _mm256_set1_epi64x(termLanes);
    const __m256i zero = _mm256_setzero_si256();
    const int n = frame->width * 4;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        int i = 0;
        for (; i + 32 <= n; i += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + i));
            const __m256i lo =
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), factor), term);
            const __m256i hi =
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), factor), term);
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(f + i),
                _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8)));
        }
        colourRowBytes(f + i, n - i, k, a);
    }
}
#endif

void mergeFlatColour(AME_IMAGE* frame, const uint8_t* colour) {
    const int a = colour[3];
    const int k[3] = {colour[0] * a, colour[1] * a, colour[2] * a};
    const VectorPath loop = vectorPath();
#if defined(MORVANE_MERGE_SIMD)
    const unsigned m = 256u - static_cast<unsigned>(a);
    const long long factor = pixelLanes(m, m, m, 256);
    const long long term = pixelLanes(k[0], k[1], k[2], 0);
    if (loop == VectorPath::Avx2) {
        colourFrameAvx2(frame, factor, term, k, a);
        return;
    }
    const __m128i factorSse2 = _mm_set1_epi64x(factor), termSse2 = _mm_set1_epi64x(term);
#endif
    const int n = frame->width * 4;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        int done = 0;
#if defined(MORVANE_MERGE_SIMD)
        if (loop == VectorPath::Sse2) done = colourRowSse2(f, n, factorSse2, termSse2);
#endif
        colourRowBytes(f + done, n - done, k, a);
    }
}

}  // namespace
}  // namespace morvane

using namespace morvane;

extern "C" {

int DoMergeColor(AME_IMAGE* frame, AME_INST* inst) {
    if (CheckAImage(frame) != AME_OK) return AME_E_IMAGE;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    mergeFlatColour(frame, inst->color);
    return AME_OK;
}

int DoMergeImage(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            const int q = p[3];
            for (int c = 0; c < 3; ++c)
                f[c] = static_cast<uint8_t>((p[c] * q + f[c] * (256 - q) + 255) >> 8);
        }
    }
    return AME_OK;
}

int DoMultiply(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    return plainBlend<MultiplyBlend>(frame, picture);
}

int DoHardLight(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    return tableBlend(frame, picture, inst, hardLight);
}

int DoOverlay(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    uint8_t* mem = workMemory(inst, 256 + kBlendTableBytes, AME_CHANGE_TABLES | AME_CHANGE_PARAM1);
    if (mem == nullptr) return AME_E_MEMORY;
    uint8_t* percent = mem;
    uint8_t* table = mem + 256;
    // Bit 2 is left set: an instance that starts with every bit set follows param1 on
    // every frame.
    if (inst->changeBits & AME_CHANGE_PARAM1) buildPercentTable(percent, inst->param1);
    if (inst->changeBits & AME_CHANGE_TABLES) {
        buildBlendTable(table, overlay);
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            f[0] = table[f[0] << 8 | percent[p[0]]];
            f[1] = table[f[1] << 8 | percent[p[1]]];
            f[2] = table[f[2] << 8 | percent[p[2]]];
        }
    }
    return AME_OK;
}

int DoLinearDodge(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    return plainBlend<LinearDodgeBlend>(frame, picture);
}

int DoColorDodge(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    return tableBlend(frame, picture, inst, colorDodge);
}

int DoDarker(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    return plainBlend<DarkerBlend>(frame, picture);
}

int DoBrighter(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    return plainBlend<BrighterBlend>(frame, picture);
}

int DoScreen(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    return plainBlend<ScreenBlend>(frame, picture);
}

int DoSoftLight(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    uint8_t* table = workMemory(inst, kBlendTableBytes, AME_CHANGE_TABLES);
    if (table == nullptr) return AME_E_MEMORY;
    if (inst->changeBits & AME_CHANGE_TABLES) {
        for (int f = 0; f < 256; ++f) {
            // Once per row of the table, in double precision.
            const int d = static_cast<int>(16.0 * std::sqrt(static_cast<double>(f)) - f);
            for (int p = 0; p < 256; ++p) {
                // Both forms stay within 0..255 and never go negative.
                const int s = p < 128 ? (((p - 128) * (255 - f) + 32768) * f) >> 15
                                      : (128 * f + (p - 128) * d) >> 7;
                table[f << 8 | p] = static_cast<uint8_t>(s);
            }
        }
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    mergeFrameTable(frame, picture, table);
    return AME_OK;
}

int DoLinearBurn(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    uint8_t* percent = workMemory(inst, 256, AME_CHANGE_TABLES);
    if (percent == nullptr) return AME_E_MEMORY;
    if (inst->changeBits & (AME_CHANGE_TABLES | AME_CHANGE_PARAM1)) {
        buildPercentTable(percent, inst->param1);
        inst->changeBits &= ~(AME_CHANGE_TABLES | AME_CHANGE_PARAM1);
    }
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            for (int c = 0; c < 3; ++c)
                f[c] = static_cast<uint8_t>(std::max(f[c] + percent[p[c]] - 255, 0));
        }
    }
    return AME_OK;
}

int DoLinearLight(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    return plainBlend<LinearLightBlend>(frame, picture);
}

}  // extern "C"
