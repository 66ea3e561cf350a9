#include "effects/overlay/overlay_picture.h"

#include <cstdint>
#include <string>

#include "effects/effect_pictures.h"
#include "framework/picture_folder.h"
#include "framework/picture.h"
#include "framework/zeroed_buffer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane {
namespace {

void loadOnce(void*& handle, const wchar_t* name) {
    if (handle != nullptr) return;
    handle = DICreate();
    // A failed load leaves the handle empty; it is not tried again. An empty name would name
    // the folder itself: there is nothing to load.
    if (handle != nullptr && name != nullptr && name[0] != L'\0')
        DILoadImage32B(handle, picturePath(name).c_str());
}

inline uint8_t blendByte(uint32_t o, uint32_t a, uint32_t base) {
    return static_cast<uint8_t>((o * a + base * (256u - a) + 255u) >> 8);
}

}  // namespace

bool isWideFrame(int width, int height) { return usesWidePictures(width, height); }

const unsigned char* framePixels(void* handle, int width, int height) {
    const unsigned char* bits = DIGetBits(handle);
    if (bits == nullptr || DIGetWidth(handle) != width || DIGetHeight(handle) != height ||
        static_cast<std::size_t>(DIGetDataSize(handle)) < frameByteCount(width, height))
        return nullptr;
    return bits;
}

AspectPicture::~AspectPicture() {
    if (m_wide != nullptr) DIDestroy(m_wide);
    if (m_classic != nullptr) DIDestroy(m_classic);
    if (m_working != nullptr) DIDestroy(m_working);
}

const unsigned char* AspectPicture::prepare(bool wide, const wchar_t* wideName,
                                            const wchar_t* classicName, int width, int height) {
    void*& loaded = wide ? m_wide : m_classic;
    loadOnce(loaded, wide ? wideName : classicName);
    if (m_working == nullptr) m_working = DICreate();
    if (m_working == nullptr) return nullptr;
    if (DIGetWidth(m_working) != width || DIGetHeight(m_working) != height) {
        // Zero-filled at the frame size; an empty loaded picture is not scaled and leaves it
        // so, fully transparent.
        if (DISetContent(m_working, width, height, 32) && DIGetBits(loaded) != nullptr)
            DIImageResize(m_working, loaded, IMAGE_INTERPOLATION_BILINEAR);
    }
    return framePixels(m_working, width, height);
}

namespace {

#if defined(__SSE2__)
// Four pixels at a time in 16-bit lanes (B, G, R, A of two pixels per register). Every
// intermediate fits 16 bits: o * a + base * (256 - a) + 255 is at most 255 * 257, and the
// divisions by 3 and 100 are exact multiply-high forms over the ranges used
// ((B + G + R) <= 765, keep * o + w * g <= 25500). The results equal the scalar loops'.

inline __m128i load4(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The four alpha bytes of p (optionally scaled), spread over the lanes of their pixel: the
// low two pixels and the high two.
inline void spreadAlpha(__m128i p, bool scaled, __m128 scale, __m128i& lo, __m128i& hi) {
    __m128i a = _mm_srli_epi32(p, 24);
    if (scaled) a = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(a), scale));
    lo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpacklo_epi32(a, a), 0), 0);
    hi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpackhi_epi32(a, a), 0), 0);
}

inline __m128i over16(__m128i o, __m128i a, __m128i base) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(o, a),
                                    _mm_mullo_epi16(base, _mm_sub_epi16(_mm_set1_epi16(256), a)));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(255)), 8);
}

// B + G + R of each of the two pixels in s16, spread over that pixel's lanes.
inline __m128i channelSums(__m128i s16) {
    const __m128i m = _mm_madd_epi16(s16, _mm_set_epi16(0, 1, 1, 1, 0, 1, 1, 1));
    const __m128i sum = _mm_add_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(sum, _MM_SHUFFLE(2, 2, 0, 0)),
                               _MM_SHUFFLE(2, 2, 0, 0));
}

// Per-lane multipliers of a channel sum: 21846 gives sum / 3, 7282 gives (sum / 3) / 3.
inline __m128i greyFactors(bool green) {
    const short side = green ? 7282 : 21846;
    return _mm_set_epi16(0, side, 21846, side, 0, side, 21846, side);
}

inline __m128i opaquePack(__m128i lo, __m128i hi) {
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// Alpha overlay of picture over the source (grey false, green false) or over its grey or
// green base, for count / 4 * 4 pixels; returns how many were done.
std::size_t overlayFours(const unsigned char* src, const unsigned char* picture, unsigned char* dst,
                         std::size_t count, bool grey, bool green, bool scaled, float alphaScale) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors = greyFactors(green);
    const __m128 scale = _mm_set1_ps(alphaScale);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = load4(src + i * 4), p = load4(picture + i * 4);
        __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        if (grey) {
            slo = _mm_mulhi_epu16(channelSums(slo), factors);
            shi = _mm_mulhi_epu16(channelSums(shi), factors);
        }
        __m128i alo, ahi;
        spreadAlpha(p, scaled, scale, alo, ahi);
        const __m128i lo = over16(_mm_unpacklo_epi8(p, zero), alo, slo);
        const __m128i hi = over16(_mm_unpackhi_epi8(p, zero), ahi, shi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), opaquePack(lo, hi));
    }
    return i;
}
#endif

inline uint32_t greyOf(const unsigned char* s) {
    return (static_cast<uint32_t>(s[0]) + s[1] + s[2]) / 3u;
}

float clampedScale(float scale) { return scale >= 0.0f ? (scale <= 1.0f ? scale : 1.0f) : 0.0f; }

}  // namespace

void blendOverSource(const unsigned char* src, const unsigned char* picture, unsigned char* dst,
                     std::size_t count) {
    blendOverSourceScaled(src, picture, dst, count, 1.0f);
}

void blendOverSourceScaled(const unsigned char* src, const unsigned char* picture,
                           unsigned char* dst, std::size_t count, float alphaScale) {
    if (picture == nullptr) {
        for (std::size_t i = 0; i < count * 4; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = 255;
        }
        return;
    }
    const float scale = clampedScale(alphaScale);
    const bool scaled = scale != 1.0f;
    std::size_t i = 0;
#if defined(__SSE2__)
    i = overlayFours(src, picture, dst, count, false, false, scaled, scale);
#endif
    for (; i < count; ++i) {
        const std::size_t k = i * 4;
        uint32_t a = picture[k + 3];
        // The scaled alpha is the truncated float product.
        if (scaled) a = static_cast<uint32_t>(static_cast<float>(a) * scale);
        dst[k] = blendByte(picture[k], a, src[k]);
        dst[k + 1] = blendByte(picture[k + 1], a, src[k + 1]);
        dst[k + 2] = blendByte(picture[k + 2], a, src[k + 2]);
        dst[k + 3] = 255;
    }
}

void blendOverGrey(const unsigned char* src, const unsigned char* picture, unsigned char* dst,
                   std::size_t count, bool green) {
    if (picture == nullptr) {
        for (std::size_t k = 0; k < count * 4; k += 4) {
            const uint32_t g = greyOf(src + k);
            dst[k] = static_cast<uint8_t>(green ? g / 3u : g);
            dst[k + 1] = static_cast<uint8_t>(g);
            dst[k + 2] = static_cast<uint8_t>(green ? g / 3u : g);
            dst[k + 3] = 255;
        }
        return;
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    i = overlayFours(src, picture, dst, count, true, green, false, 1.0f);
#endif
    for (; i < count; ++i) {
        const std::size_t k = i * 4;
        const uint32_t g = greyOf(src + k);
        const uint32_t side = green ? g / 3u : g;
        const uint32_t a = picture[k + 3];
        dst[k] = blendByte(picture[k], a, side);
        dst[k + 1] = blendByte(picture[k + 1], a, g);
        dst[k + 2] = blendByte(picture[k + 2], a, side);
        dst[k + 3] = 255;
    }
}

void mixWithGrey(const unsigned char* src, const unsigned char* picture, unsigned char* dst,
                 std::size_t count, int greyPercent) {
    const uint32_t w = static_cast<uint32_t>(greyPercent < 0     ? 0
                                             : greyPercent > 100 ? 100
                                                                 : greyPercent);
    const uint32_t keep = 100u - w;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i thirds = greyFactors(false);
    const __m128i keep16 = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i w16 = _mm_set1_epi16(static_cast<short>(w));
    const __m128i hundredth =
        _mm_set1_epi16(static_cast<short>(41944));  // x / 100 = x * 41944 >> 22
    for (; i + 4 <= count; i += 4) {
        const __m128i s = load4(src + i * 4), p = load4(picture + i * 4);
        __m128i half[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i s16 = h == 0 ? _mm_unpacklo_epi8(s, zero) : _mm_unpackhi_epi8(s, zero);
            const __m128i o16 = h == 0 ? _mm_unpacklo_epi8(p, zero) : _mm_unpackhi_epi8(p, zero);
            const __m128i g = _mm_mulhi_epu16(channelSums(s16), thirds);
            const __m128i t = _mm_add_epi16(_mm_mullo_epi16(o16, keep16), _mm_mullo_epi16(g, w16));
            half[h] = _mm_srli_epi16(_mm_mulhi_epu16(t, hundredth), 6);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), opaquePack(half[0], half[1]));
    }
#endif
    for (; i < count; ++i) {
        const std::size_t k = i * 4;
        const uint32_t g = greyOf(src + k);
        dst[k] = static_cast<uint8_t>((keep * picture[k] + w * g) / 100u);
        dst[k + 1] = static_cast<uint8_t>((keep * picture[k + 1] + w * g) / 100u);
        dst[k + 2] = static_cast<uint8_t>((keep * picture[k + 2] + w * g) / 100u);
        dst[k + 3] = 255;
    }
}

}  // namespace morvane
