// Vignette presets and the tune engine they share.
//
// A preset fills a TUNE_PRESET, fixes the inner radius at 65 % (param2) and runs the tune
// engine: a darkening outside and a lightening inside the inner circle, read from a map of
// each pixel's distance to the centre; then the beach curves or a mix toward grey; then a
// screen with a scaled tint colour; then, for the merge preset, a multiply with the
// picture. The distance map lives in the instance's work memory and is rebuilt only when
// change bit 1 or 32 asks for it (first run, new frame size, regrown memory).
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/clamp.h"
#include "framework/vector_path.h"
#include "primitives/word_tables.h"
#if defined(MORVANE_AVX2_PATH)
#include <immintrin.h>
#endif

#include "looks/colortune.h"
#include "looks/colortune_common.h"
#include "engine/merges/merges.h"
#include "morvane/tonetables.h"

namespace morvane {
namespace colortune {
namespace {

// (int)(v + 0.5) with the half added in double, as the byte formulas write it, limited to a
// byte (NaN gives 0). Computed in float without the double: for 0 <= v < 2^23 the fraction
// v - trunc(v) is exact, and v + 0.5 reaches the next integer exactly when it is >= 0.5.
inline int roundToByte(float v) {
    const float c = v > 0.0f ? (v < 256.0f ? v : 256.0f) : 0.0f;
    const int t = int(c);
    const int r = t + (c - float(t) >= 0.5f ? 1 : 0);
    return r < 255 ? r : 255;
}

// The vignette of one pixel at distance d: darkened outside r0 (when there is a ring to
// fade over), lightened inside it. Each pixel is touched by at most one of the two.
struct Vignette {
    float r0 = 0.0f, k = 0.0f, darken = 0.0f, lighten = 0.0f;
    bool darkens = false;

    Vignette(float maxDistance, float inner, float darkenStrength, float lightenStrength)
        : r0(maxDistance * inner), darken(darkenStrength), lighten(lightenStrength) {
        const float span = (1.0f - inner) * maxDistance;
        // No ring (a 1x1 frame, or the inner circle at the full distance): no darkening.
        darkens = span != 0.0f && std::isfinite(span);
        if (darkens) k = 1.0f / span;
    }

    void darkenPixel(uint8_t* p, float d) const {
        const float f = 1.0f - ((d - r0) * k) * darken;
        // Past the maximum distance (a centre off the middle) f may fall below 0.
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(roundToByte(float(p[c]) * f));
    }
    void lightenPixel(uint8_t* p, float d) const {
        // Distances are never negative, so r0 > 0 here.
        const float add = (1.0f - d / r0) * lighten * 255.0f;
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(roundToByte(float(p[c]) + add));
    }
    void apply(uint8_t* p, float d) const {
        if (d >= r0) {
            if (darkens) darkenPixel(p, d);
        } else if (d < r0) {
            lightenPixel(p, d);
        }
    }

    // Both passes over the n pixels of a row. In the vector loops each byte becomes
    // c * scale + offset, scale the darkening factor (1 elsewhere) and offset the
    // lightening (0 elsewhere): x * 1 and x + 0 are exact, so every byte gets exactly the
    // product or the sum of its own pass. Alpha gets 1 and 0.
    void applyRow(uint8_t* p, const float* d, int n, VectorPath path) const {
        int x = 0;
#if defined(MORVANE_AVX2_PATH)
        if (path == VectorPath::Avx2) x = applyAvx2(p, d, n);
#endif
#if defined(__SSE2__)
        if (path != VectorPath::Plain) x = applySse2(p, d, n, x);
#endif
        for (; x < n; ++x) apply(p + 4 * x, d[x]);
    }

#if defined(__SSE2__)
    // Four pixels at a time from pixel x; returns the first pixel not done.
    int applySse2(uint8_t* p, const float* d, int n, int x) const {
        const __m128 vr0 = _mm_set1_ps(r0), vk = _mm_set1_ps(k), vdark = _mm_set1_ps(darken);
        const __m128 vlight = _mm_set1_ps(lighten), one = _mm_set1_ps(1.0f);
        const __m128 c255 = _mm_set1_ps(255.0f), c256 = _mm_set1_ps(256.0f);
        const __m128 zero = _mm_setzero_ps(), half = _mm_set1_ps(0.5f);
        const __m128 colour = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
        const __m128i zeroi = _mm_setzero_si128();
        for (; x + 4 <= n; x += 4) {
            const __m128 dv = _mm_loadu_ps(d + x);
            __m128 f = one;
            if (darkens)
                f = _mm_sub_ps(one, _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(dv, vr0), vk), vdark));
            const __m128 add =
                _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(one, _mm_div_ps(dv, vr0)), vlight), c255);
            const __m128 outside = _mm_cmpge_ps(dv, vr0);
            const __m128 scale = _mm_or_ps(_mm_and_ps(outside, f), _mm_andnot_ps(outside, one));
            const __m128 offset = _mm_and_ps(_mm_cmplt_ps(dv, vr0), add);
            uint8_t* q = p + 4 * x;
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            const __m128i lo = _mm_unpacklo_epi8(px, zeroi), hi = _mm_unpackhi_epi8(px, zeroi);
            const __m128i bytes[4] = {_mm_unpacklo_epi16(lo, zeroi), _mm_unpackhi_epi16(lo, zeroi),
                                      _mm_unpacklo_epi16(hi, zeroi), _mm_unpackhi_epi16(hi, zeroi)};
            const __m128 scales[4] = {
                _mm_shuffle_ps(scale, scale, 0x00), _mm_shuffle_ps(scale, scale, 0x55),
                _mm_shuffle_ps(scale, scale, 0xAA), _mm_shuffle_ps(scale, scale, 0xFF)};
            const __m128 offsets[4] = {
                _mm_shuffle_ps(offset, offset, 0x00), _mm_shuffle_ps(offset, offset, 0x55),
                _mm_shuffle_ps(offset, offset, 0xAA), _mm_shuffle_ps(offset, offset, 0xFF)};
            __m128i out[4];
            for (int j = 0; j < 4; ++j) {
                const __m128 sj =
                    _mm_or_ps(_mm_and_ps(colour, scales[j]), _mm_andnot_ps(colour, one));
                const __m128 oj = _mm_and_ps(colour, offsets[j]);
                const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(bytes[j]), sj), oj);
                // As roundToByte: NaN and negatives to 0 (maxps returns its second operand
                // for a NaN), the rest rounded half up; the packs limit it to 255.
                const __m128 c = _mm_min_ps(_mm_max_ps(v, zero), c256);
                const __m128i t = _mm_cvttps_epi32(c);
                const __m128 frac = _mm_sub_ps(c, _mm_cvtepi32_ps(t));
                out[j] = _mm_sub_epi32(t, _mm_castps_si128(_mm_cmpge_ps(frac, half)));
            }
            const __m128i packed =
                _mm_packus_epi16(_mm_packs_epi32(out[0], out[1]), _mm_packs_epi32(out[2], out[3]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q), packed);
        }
        return x;
    }
#endif

#if defined(MORVANE_AVX2_PATH)
    // Eight pixels at a time, the same operations as applySse2: the scale and offset of
    // eight pixels, then two pixels (eight bytes) per register. Returns the pixels done.
    __attribute__((target("avx2"))) int applyAvx2(uint8_t* p, const float* d, int n) const {
        const __m256 vr0 = _mm256_set1_ps(r0), vk = _mm256_set1_ps(k),
                     vdark = _mm256_set1_ps(darken);
        const __m256 vlight = _mm256_set1_ps(lighten), one = _mm256_set1_ps(1.0f);
        const __m256 c255 = _mm256_set1_ps(255.0f), c256 = _mm256_set1_ps(256.0f);
        const __m256 zero = _mm256_setzero_ps(), half = _mm256_set1_ps(0.5f);
        const __m256 colour = _mm256_castsi256_ps(_mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0));
        // Lanes of pixel 2 j in the lower half, of pixel 2 j + 1 in the upper one.
        const __m256i spread[4] = {
            _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1), _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3),
            _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5), _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7)};
        // The packs leave pixels 0 2 4 6 in the lower half and 1 3 5 7 in the upper one.
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        int x = 0;
        for (; x + 8 <= n; x += 8) {
            const __m256 dv = _mm256_loadu_ps(d + x);
            __m256 f = one;
            if (darkens)
                f = _mm256_sub_ps(one,
                                  _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(dv, vr0), vk), vdark));
            const __m256 add = _mm256_mul_ps(
                _mm256_mul_ps(_mm256_sub_ps(one, _mm256_div_ps(dv, vr0)), vlight), c255);
            const __m256 outside = _mm256_cmp_ps(dv, vr0, _CMP_GE_OQ);
            const __m256 scale = _mm256_blendv_ps(one, f, outside);
            const __m256 offset = _mm256_and_ps(_mm256_cmp_ps(dv, vr0, _CMP_LT_OQ), add);
            uint8_t* q = p + 4 * x;
            __m256i out[4];
            for (int j = 0; j < 4; ++j) {
                const __m256i bytes = _mm256_cvtepu8_epi32(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + 8 * j)));
                const __m256 sj =
                    _mm256_blendv_ps(one, _mm256_permutevar8x32_ps(scale, spread[j]), colour);
                const __m256 oj =
                    _mm256_and_ps(colour, _mm256_permutevar8x32_ps(offset, spread[j]));
                const __m256 v = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(bytes), sj), oj);
                const __m256 c = _mm256_min_ps(_mm256_max_ps(v, zero), c256);
                const __m256i t = _mm256_cvttps_epi32(c);
                const __m256 frac = _mm256_sub_ps(c, _mm256_cvtepi32_ps(t));
                out[j] =
                    _mm256_sub_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(frac, half, _CMP_GE_OQ)));
            }
            const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(out[0], out[1]),
                                                       _mm256_packs_epi32(out[2], out[3]));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(q),
                                _mm256_permutevar8x32_epi32(packed, order));
        }
        return x;
    }
#endif
};

// Pixels per chunk of a row: the vignette and the tone pass meet the chunk in cache.
constexpr int kChunk = 256;

// The distance map in the work memory, when it holds one entry per pixel of the frame.
float* distanceMap(AME_IMAGE* img, AME_INST* inst) {
    const int64_t need = pixelBytes(img);
    if (inst->memBuf.pointer == nullptr || inst->memBuf.capacity < need) return nullptr;
    return static_cast<float*>(inst->memBuf.pointer);
}

// The tint byte screened in: (int)(byte * amount + 0.5), limited to 0..255 so the screen
// stays within a byte.
inline int tintByte(int byte, float amount) { return roundToByte(byte * amount); }

// A float factor as an int (NaN 0, saturated at the int range).
inline int64_t saturatedInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return int64_t(v);
}

inline int64_t floorShift10(int64_t v) { return v >= 0 ? v >> 10 : ~(~v >> 10); }

int runPreset(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst, TUNE_PRESET preset) {
    inst->param2 = 65;
    const int status = GenerateDistanceMap(img, inst, &preset.maxDistance);
    if (status != AME_OK) return status;
    return DoMergeTuneEffectFromRV(img, ovl, inst, &preset);
}

int checkPicture(AME_IMAGE* img, AME_IMAGE* ovl) {
    if (ovl == nullptr) return AME_E_PARAM;
    return coveringPicture(img, ovl) ? AME_OK : AME_E_IMAGE;
}

}  // namespace
}  // namespace colortune
}  // namespace morvane

using morvane::clampByte;
using namespace morvane::colortune;

extern "C" {

MORVANE_EXPORT int GenerateDistanceMap(AME_IMAGE* img, AME_INST* inst, float* maxDistance) {
    const int status = checkFrameAndInstance(img, inst);
    if (status != AME_OK) return status;
    if (maxDistance == nullptr) return AME_E_PARAM;
    const int w = img->width, h = img->height;
    const int64_t bytes = pixelBytes(img);
    if (bytes > INT_MAX) return AME_E_MEMORY;
    // A frame of another size than the instance last saw needs a new map, also when the
    // caller did not come through the engine (which marks the change itself).
    if (w != inst->width || h != inst->height) {
        inst->width = w;
        inst->height = h;
        inst->changeBits |= AME_CHANGE_SIZE;
    }
    auto* map = static_cast<float*>(GetInstMem(inst, int(bytes), AME_CHANGE_SIZE));
    if (map == nullptr) return AME_E_MEMORY;

    const int64_t cx = int64_t(limit_min_max(inst->posX, 0, 100)) * w / 100;
    const int64_t cy = int64_t(limit_min_max(inst->posY, 0, 100)) * h / 100;
    const float maxDist = std::sqrt(float(cx * cx + cy * cy));
    if ((inst->changeBits & (AME_CHANGE_TABLES | AME_CHANGE_SIZE)) != 0) {
        for (int y = 0; y < h; ++y) {
            const int64_t dy2 = (y - cy) * (y - cy);
            float* out = map + static_cast<std::ptrdiff_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                const int64_t dx = x - cx;
                out[x] = std::sqrt(float(dx * dx + dy2));
            }
        }
        inst->changeBits &= ~(AME_CHANGE_TABLES | AME_CHANGE_SIZE);
    }
    *maxDistance = maxDist;
    return AME_OK;
}

MORVANE_EXPORT int DoScreenVignetteRoundCircle(AME_IMAGE* img, float* map, float maxDistance,
                                               float inner, float strength) {
    if (img == nullptr || map == nullptr) return AME_E_PARAM;
    if (CheckAImage(img) != AME_OK) return AME_E_IMAGE;
    const Vignette v(maxDistance, inner, strength, 0.0f);
    if (!v.darkens) return AME_OK;
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        const float* d = map + static_cast<std::ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x, p += 4)
            if (d[x] >= v.r0) v.darkenPixel(p, d[x]);
    }
    return AME_OK;
}

MORVANE_EXPORT int DoLighterVignetteInCircle(AME_IMAGE* img, float* map, float maxDistance,
                                             float inner, float strength) {
    if (img == nullptr || map == nullptr) return AME_E_PARAM;
    if (CheckAImage(img) != AME_OK) return AME_E_IMAGE;
    const Vignette v(maxDistance, inner, 0.0f, strength);
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        const float* d = map + static_cast<std::ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x, p += 4)
            if (d[x] < v.r0) v.lightenPixel(p, d[x]);
    }
    return AME_OK;
}

MORVANE_EXPORT int DoMergeTuneEffectFromRV(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst,
                                           TUNE_PRESET* preset) {
    int status = checkFrameAndInstance(img, inst);
    if (status != AME_OK) return status;
    if (preset == nullptr) return AME_E_PARAM;
    if (preset->multiplyOn != 0 && (status = checkPicture(img, ovl)) != AME_OK) return status;

    // Without a map of the frame's size in the work memory there is no vignette.
    const float* map = preset->vignetteOn != 0 ? distanceMap(img, inst) : nullptr;
    const float inner = float(double(float(inst->param2)) / 100.0);
    const Vignette vignette(preset->maxDistance, inner, preset->darken, preset->lighten);

    // The tint screen of each channel as a table, composed with the beach curves when
    // those apply; every step works on one pixel, so one pass does them all in order.
    int tint[3] = {0, 0, 0};  // B, G, R
    if (preset->tintOn != 0) {
        const uint32_t colour = uint32_t(preset->tintColor);
        tint[0] = tintByte(int(colour & 255), preset->tintAmount);
        tint[1] = tintByte(int((colour >> 8) & 255), preset->tintAmount);
        tint[2] = tintByte(int((colour >> 16) & 255), preset->tintAmount);
    }
    const int64_t g = saturatedInt(double(preset->greyMix) * 1024.0 + 0.5);
    const int* beach[3] = {g_TuneMap_BeachCurveB, g_TuneMap_BeachCurveG, g_TuneMap_BeachCurveR};
    uint8_t finish[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            const int toned = g == 0 ? (beach[c][v] & 255) : v;
            finish[c][v] = uint8_t(
                preset->tintOn != 0 ? 255 - (((255 - toned) * (255 - tint[c])) >> 8) : toned);
        }
    const bool plainMix = g > 0 && g <= 1024;
    const int gi = plainMix ? int(g) : 0;

    // The finishing tables as words, for the curves alone.
    morvane::WordTables words;
    words.fill(finish[0], finish[1], finish[2]);

    const morvane::VectorPath path = morvane::vectorPath();
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        for (int x0 = 0; x0 < w; x0 += kChunk) {
            const int n = w - x0 < kChunk ? w - x0 : kChunk;
            uint8_t* p = row(img, y) + 4 * static_cast<std::ptrdiff_t>(x0);
            if (map != nullptr)
                vignette.applyRow(p, map + static_cast<std::ptrdiff_t>(y) * w + x0, n, path);
            if (g == 0) {
                morvane::applyWordTables(p, n, words);
                continue;
            }
            for (int x = 0; x < n; ++x, p += 4) {
                const int m = (p[0] + p[1] + p[2]) / 3;
                for (int c = 0; c < 3; ++c) {
                    int v;
                    if (plainMix) {
                        v = (p[c] * (1024 - gi) + m * gi) >> 10;
                    } else {
                        // A mix outside 0..1 leaves the byte range: limited there.
                        const int64_t e = floorShift10(int64_t(p[c]) * (1024 - g) + int64_t(m) * g);
                        v = clampByte(e);
                    }
                    p[c] = finish[c][v];
                }
            }
        }
    }

    // The picture was checked above, so the multiply cannot fail.
    if (preset->multiplyOn != 0) DoMultiply(img, ovl, inst);
    return AME_OK;
}

MORVANE_EXPORT int DoColorTune_Aegean(AME_IMAGE* img, AME_INST* inst) {
    const int status = checkFrameAndInstance(img, inst);
    if (status != AME_OK) return status;
    return runPreset(img, nullptr, inst, {1, 0.6f, 0.1f, 0.0f, 1, 0xFFFF00, 0.1f, 0.0f, 0});
}

MORVANE_EXPORT int DoColorTune_Velmar(AME_IMAGE* img, AME_INST* inst) {
    const int status = checkFrameAndInstance(img, inst);
    if (status != AME_OK) return status;
    return runPreset(img, nullptr, inst, {1, 0.8f, 0.3f, 0.0f, 0, 0, 0.0f, 1.0f, 0});
}

MORVANE_EXPORT int DoColorTune_Western(AME_IMAGE* img, AME_INST* inst) {
    const int status = checkFrameAndInstance(img, inst);
    if (status != AME_OK) return status;
    return runPreset(img, nullptr, inst, {1, 0.6f, 0.1f, 0.0f, 1, 0x8D6B03, 0.47f, 0.5f, 0});
}

MORVANE_EXPORT int DoMergeBeachVintage(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    int status = checkFrameAndInstance(img, inst);
    if (status != AME_OK) return status;
    if ((status = checkPicture(img, ovl)) != AME_OK) return status;
    return runPreset(img, ovl, inst, {1, 0.6f, 0.1f, 0.0f, 1, 0xE30CA9, 0.1f, 0.0f, 1});
}

}  // extern "C"
