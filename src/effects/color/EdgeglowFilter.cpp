#include "effects/color/EdgeglowFilter.h"

#include <algorithm>
#include <cstring>

#include "effects/color/edge_kernels.h"
#include "framework/params.h"
#include "framework/zeroed_buffer.h"

namespace morvane {
namespace {

constexpr int kEffectId = 29;

const wchar_t kThreshName[] = L"Thresh";
const wchar_t kUpscaleName[] = L"Upscale";
const wchar_t kRedscaleName[] = L"Redscale";

// n / 255.0 for every byte value, so the rebuild divides once per frame, not per pixel;
// the values are the quotients themselves.
struct ByteFractions {
    double v[256];
    ByteFractions() {
        for (int n = 0; n < 256; ++n) v[n] = n / 255.0;
    }
};
const double* byteFractions() {
    static const ByteFractions table;
    return table.v;
}

double channel(double p, double q, double t) {
    if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}

// Truncation of v limited to 0..255; v outside -1..256 (or NaN) clamps like the value it
// stands for, so the conversion is always defined.
int clampTrunc(double v) {
    if (!(v > -1.0)) return 0;
    if (v >= 256.0) return 255;
    return CLAMP0255(static_cast<int>(v));
}

}  // namespace

void CEdgeglowFilter::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    hostCall([&] {
        const ParamDesc rows[] = {
            {kThreshName, MORVANE_PARAM_INT, 1, 0, 400},
            {kUpscaleName, MORVANE_PARAM_INT, 0, 0, 500},
            {kRedscaleName, MORVANE_PARAM_INT, 0, 0, 100},
        };
        const double current[] = {m_dThresh * 100, m_dUpscale * 100, m_dRedscale * 100};
        writeParamInfo(info, index, rows, current);
    });
}

void CEdgeglowFilter::rebuild(const uint8_t* s, int l8, uint8_t* out) {
    const double* frac = byteFractions();
    const int smax = std::max(s[0], std::max(s[1], s[2]));
    const int smin = std::min(s[0], std::min(s[1], s[2]));
    const int d = smax - smin;
    int hue = 0;
    if (d > 0) {
        if (s[0] == smax) {
            hue = static_cast<int>((s[1] - s[2]) * 60.0 / d);
            if (s[1] < s[2]) hue += 360;
        } else if (s[1] == smax) {
            hue = static_cast<int>((s[2] - s[0]) * 60.0 / d + 120.0);
        } else {
            hue = static_cast<int>((s[0] - s[1]) * 60.0 / d + 240.0);
        }
    }
    const double l = frac[l8];
    const double mx = frac[smax], mn = frac[smin];
    double q;
    if (l > 0.5) {
        const double sat = d > 0 ? (mx - mn) / (2.0 - mx - mn) : 0.0;
        q = l + sat - l * sat;
    } else {
        const double sat = d > 0 ? (mx - mn) / (mx + mn) : 0.0;
        q = l * (1.0 + sat);
    }
    const double p = 2.0 * l - q;
    const double h = hue / 360.0;
    double tr = h + 1.0 / 3.0;
    if (tr > 1.0) tr -= 1.0;
    double tb = h - 1.0 / 3.0;
    if (tb < 0.0) tb += 1.0;
    out[0] = static_cast<uint8_t>(clampTrunc(channel(p, q, tr) * 255.0));
    out[1] = static_cast<uint8_t>(clampTrunc(channel(p, q, h) * 255.0));
    out[2] = static_cast<uint8_t>(clampTrunc(channel(p, q, tb) * 255.0));
}

void CEdgeglowFilter::DoEffect(unsigned char* src, unsigned char* dst,
                               _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    if (params->effectId != kEffectId) return;
    m_dThresh = toFinite(params->values[0]) / 100.0;
    m_dUpscale = toFinite(params->values[1]) / 100.0;
    m_dRedscale = toFinite(params->values[2]) / 100.0;
    const std::size_t bytes = frameByteCount(m_nWidth, m_nHeight);
    copyFrameBytes(src, dst, bytes);
    // Without memory for the edge row the frame stays a copy.
    render(src, dst);
}

void CEdgeglowFilter::render(const uint8_t* src, uint8_t* dst) {
    const int w = m_nWidth, h = m_nHeight;
    if (w < 3 || h < 3) return;
    const std::size_t stride = 4u * static_cast<std::size_t>(w);
    ZeroedArray<uint8_t> edges = allocateZeroed<uint8_t>(stride);
    if (!edges) return;
    const float threshold = toFloat(m_dThresh * 255.0);
    const double upscale = m_dUpscale, redscale = m_dRedscale;
    for (int y = 1; y < h - 1; ++y) {
        const uint8_t* mid = src + stride * y;
        uint8_t* out = dst + stride * y;
        sobelEdgeRow(mid - stride, mid, mid + stride, w, edges.get());
        for (int x = 1; x < w - 1; ++x) {
            const uint8_t* e = edges.get() + 4 * x;
            const uint8_t* s = mid + 4 * x;
            const int emax = std::max(e[0], std::max(e[1], e[2]));
            const int emin = std::min(e[0], std::min(e[1], e[2]));
            const int le = (emin + emax) / 2;
            const int smax = std::max(s[0], std::max(s[1], s[2]));
            const int smin = std::min(s[0], std::min(s[1], s[2]));
            const double ls = (smin + smax) / 2.0;
            int lightness;
            if (le > threshold) {
                lightness = clampTrunc(ls + le * upscale);
            } else if (redscale > 0) {
                // Above 100 percent the lightness goes negative; its low 8 bits are kept.
                lightness = static_cast<int>(static_cast<uint8_t>(toInt((1.0 - redscale) * ls)));
            } else {
                lightness = le;
            }
            if (redscale <= 0 && lightness <= threshold) continue;  // keeps the copy
            rebuild(s, lightness, out + 4 * x);
        }
    }
}

}  // namespace morvane
