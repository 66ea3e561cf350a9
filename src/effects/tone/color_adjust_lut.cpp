#include "effects/tone/color_adjust_lut.h"

#include <cmath>

#include "effects/tone/tone_lut.h"
#include "framework/params.h"

namespace morvane {
namespace {

// Finishes level i of the three tables from its values a[0..2]: the optional luma
// rescaling, the limit to 0..255 and the rounding. x is the level as a float.
void storeLevel(float a[3], float x, int i, lut_s* lut, int lumaMode, int lumaFormula) {
    if (lumaMode == kPreserveLuma) {
        float luma;
        if (lumaFormula == 0) {
            luma = static_cast<float>(0.299 * a[0] + 0.587 * a[1] + 0.114 * a[2]);
        } else if (lumaFormula == 1) {
            luma = static_cast<float>(0.2126 * a[0] + 0.7152 * a[1] + 0.0722 * a[2]);
        } else {
            luma = x;
        }
        for (int k = 0; k < 3; ++k) a[k] = luma > 0 ? a[k] * x / luma : 0.0f;
    }
    for (int k = 0; k < 3; ++k) {
        // Written so that a NaN (an infinite gain times level 0) limits to 0.
        float v = a[k];
        if (!(v > 0.0f)) v = 0.0f;
        if (v > 255.0f) v = 255.0f;
        lut->table[k][i] = static_cast<unsigned char>(static_cast<int>(v + 0.5));
    }
}

}  // namespace

void make_lut3(float s0, float s1, float s2, lut_s* lut, int lumaMode, int lumaFormula) {
    if (lut == nullptr) return;
    const float s[3] = {s0, s1, s2};
    float gain[3];
    for (int k = 0; k < 3; ++k) {
        const float e = std::exp(toFloat((s[k] - 0.5) * 2.197324514389038));
        gain[k] = toFloat(e * 0.99995);
    }
    for (int i = 0; i < 256; ++i) {
        const float x = static_cast<float>(i);
        float a[3] = {x * gain[0], x * gain[1], x * gain[2]};
        storeLevel(a, x, i, lut, lumaMode, lumaFormula);
    }
}

void make_lut1(float s0, float s1, float s2, lut_s* lut, int lumaMode, int lumaFormula) {
    if (lut == nullptr) return;
    const float s[3] = {s0, s1, s2};
    for (int i = 0; i < 256; ++i) {
        const float x = static_cast<float>(i);
        float a[3];
        for (int k = 0; k < 3; ++k) {
            const float v = toFloat(x + (s[k] - 0.5) * 150);
            a[k] = v > 0.0f ? v : 0.0f;
        }
        storeLevel(a, x, i, lut, lumaMode, lumaFormula);
    }
}

void make_lut2(float s0, float s1, float s2, lut_s* lut, int lumaMode, int lumaFormula) {
    if (lut == nullptr) return;
    const float s[3] = {s0, s1, s2};
    float exponent[3];
    for (int k = 0; k < 3; ++k) {
        exponent[k] = toFloat(std::exp((s[k] - 0.5) * -2.197324752807617) * 0.99995);
    }
    for (int i = 0; i < 256; ++i) {
        const float x = static_cast<float>(i);
        float a[3];
        for (int k = 0; k < 3; ++k) a[k] = i == 0 ? 0.0f : 255 * pwr(x / 255, exponent[k]);
        storeLevel(a, x, i, lut, lumaMode, lumaFormula);
    }
}

void apply_lut(const unsigned int* src, unsigned int* dst, int count, const lut_s* lut, int blend) {
    if (src == nullptr || dst == nullptr || lut == nullptr || count <= 0) return;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    unsigned char* d = reinterpret_cast<unsigned char*>(dst);
    if (blend == 0) {
        PixelLut words;
        words.build(lut->table[0], lut->table[1], lut->table[2]);
        words.map(s, d, static_cast<std::size_t>(count));
        return;
    }
    for (int i = 0; i < count; ++i, s += 4, d += 4) {
        const unsigned a = s[3];
        for (int k = 0; k < 3; ++k) {
            const unsigned v = s[k];
            d[k] = static_cast<unsigned char>((lut->table[k][v] * a + (255 - a) * v) / 255);
        }
        d[3] = s[3];
    }
}

float pwr(float x, float y) {
    if (!(x > 0.0f)) return 0.0f;
    return std::exp(std::log(x) * y);
}

float map_value_forward(double v, float a, float b) { return toFloat((b - a) * v + a); }

float map_value_backward(float v, float a, float b) { return (v - a) / (b - a); }

float map_value_forward_log(double v, float a, float b) {
    const float m = std::sqrt(a * b);
    return m * std::exp(toFloat((v - 0.5) * 2 * std::log(b / m)));
}

}  // namespace morvane
