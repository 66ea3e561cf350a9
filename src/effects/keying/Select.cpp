#include "effects/keying/Select.h"

#include <cstddef>
#include <cstdint>

#include "primitives/frame_words.h"

namespace morvane {

namespace {

// A byte as a colour component: byte * (1/255 in double), stored as float.
inline float component(unsigned b) { return static_cast<float>(b * 0.00392156862745098); }

// 1 / half-width, or 1e6 for a zero half-width.
inline float scaleOf(float halfWidth) { return halfWidth == 0.0f ? 1e6f : 1.0f / halfWidth; }

inline bool combinationWrites(int shape, int falloff) {
    return shape >= 0 && shape <= 2 && falloff >= 0 && falloff <= 3;
}

// The selection of a squared normalised distance q under a falloff (0..3).
inline float falloffOf(float q, int falloff) {
    switch (falloff) {
        case 0:
            return q < 1.0f ? 1.0f : 0.0f;
        case 1: {
            const float q4 = q * q * q * q;
            return q4 < 1.0f ? 1.0f - q4 : 0.0f;
        }
        case 2: {
            const float q2 = q * q;
            return q2 < 1.0f ? 1.0f - q2 : 0.0f;
        }
        default:
            return q < 1.0f ? 1.0f - q : 0.0f;
    }
}

// q of one element from its three squared normalised distances: the largest for the box
// shape, the sum for the spheres. Squaring keeps the order of non-negative floats, so the
// largest square is the square of the largest distance.
inline float distanceOf(float s0, float s1, float s2, int shape) {
    if (shape == 0) {
        const float m = s0 > s1 ? s0 : s1;
        return m > s2 ? m : s2;
    }
    return s0 + s1 + s2;
}

inline uint32_t mergeAlpha(uint32_t srcAlpha, uint32_t a, int mode) {
    switch (mode) {
        case 0:
            return a;
        case 1:
            return srcAlpha > a ? srcAlpha : a;
        case 2:
            return srcAlpha < a ? srcAlpha : a;
        case 3:
            return srcAlpha + a > 255 ? 255 : srcAlpha + a;
        case 4:
            return srcAlpha > a ? srcAlpha - a : 0;
        default:
            // No merge rule: the pixel keeps its source alpha rather than leaving dst unwritten.
            return srcAlpha;
    }
}

}  // namespace

void CSelect::SelRgb(_tagFloatRGBA* frame, _tagFloatRGBA colour, _tagTriplet halfWidths,
                     _tagTriplet offset, int shape, int falloff) {
    if (frame == nullptr || !combinationWrites(shape, falloff)) return;
    float scale[3], centre[3];
    for (int k = 0; k < 3; ++k) {
        scale[k] = scaleOf(halfWidths.v[k]);
        centre[k] = colour.c[k] + offset.v[k];
    }
    const std::size_t n = framePixels(m_nWidth, m_nHeight);
    for (std::size_t i = 0; i < n; ++i) {
        float sq[3];
        for (int k = 0; k < 3; ++k) {
            const float d = (frame[i].c[k] - centre[k]) * scale[k];
            sq[k] = d * d;
        }
        frame[i].c[3] = falloffOf(distanceOf(sq[0], sq[1], sq[2], shape), falloff);
    }
}

// One pass: the squared normalised distance of each channel depends on its byte alone, so
// it comes from a 256-entry table per channel; the rest is a few float operations per pixel.
// The results equal those of filling a float frame, selecting on it and writing it back.
bool CSelect::render(const unsigned char* src, unsigned char* dst) {
    // No selection is computed: colours copied, source alpha kept.
    if (!combinationWrites(m_nShape, m_nFalloff)) return false;
    const std::size_t n = framePixels(m_nWidth, m_nHeight);
    float sq[3][256];
    for (int k = 0; k < 3; ++k) {
        const float centre = m_centre[k] + m_offset[k];  // the colour's alpha (1.0) is unused
        const float scale = scaleOf(m_halfWidth[k]);
        for (unsigned b = 0; b < 256; ++b) {
            const float d = (component(b) - centre) * scale;
            sq[k][b] = d * d;
        }
    }
    const int shape = m_nShape, falloff = m_nFalloff, mode = m_nAlphaMode;
    const bool invert = m_nInvert == 1;
    mapWords(src, dst, n, [&](uint32_t v) {
        float alpha = falloffOf(
            distanceOf(sq[0][byte0(v)], sq[1][byte1(v)], sq[2][byte2(v)], shape), falloff);
        if (invert) alpha = 1.0f - alpha;
        // alpha lies in 0..1, so the truncated product is a byte.
        const uint32_t a = static_cast<uint32_t>(static_cast<int>(alpha * 255.0)) & 0xFF;
        return (v & 0x00FFFFFFu) | (mergeAlpha(v >> 24, a, mode) << 24);
    });
    return true;
}

}  // namespace morvane
