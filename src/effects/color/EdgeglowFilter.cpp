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

// Per-frame constants of the rebuild, built once: the byte fractions n / 255 and, per whole
// hue 0..360, each channel's segment of the hue curve. channel(t) is q on the plateau
// t in [1/6, 1/2), else p + (q - p) x k with k = 6t on the rise, (2/3 - t) x 6 on the fall
// and 0 beyond (p itself). Tables hold the same quotients and products the formulas give,
// so the pixel loop has no division by 255 or 360 and no branch on the segment.
struct RebuildTables {
    double fraction[256];
    // (a x inverse[d]) >> 24 is a / d for 0 <= a < 15700 and 1 <= d <= 255: exact for every
    // numerator a hue can have.
    uint64_t inverse[256];
    double k[3][361];
    bool plateau[3][361];
    RebuildTables() {
        for (int n = 0; n < 256; ++n) fraction[n] = n / 255.0;
        inverse[0] = 0;
        for (int d = 1; d < 256; ++d) inverse[d] = (uint64_t{1} << 24) / static_cast<uint64_t>(d) + 1;
        for (int hue = 0; hue <= 360; ++hue) {
            const double h = hue / 360.0;
            double t[3] = {h + 1.0 / 3.0, h, h - 1.0 / 3.0};
            if (t[0] > 1.0) t[0] -= 1.0;
            if (t[2] < 0.0) t[2] += 1.0;
            for (int c = 0; c < 3; ++c) {
                plateau[c][hue] = false;
                if (t[c] < 1.0 / 6.0) {
                    k[c][hue] = 6.0 * t[c];
                } else if (t[c] < 0.5) {
                    k[c][hue] = 0.0;
                    plateau[c][hue] = true;
                } else if (t[c] < 2.0 / 3.0) {
                    k[c][hue] = (2.0 / 3.0 - t[c]) * 6.0;
                } else {
                    k[c][hue] = 0.0;
                }
            }
        }
    }
};
const RebuildTables& rebuildTables() {
    static const RebuildTables tables;
    return tables;
}

// Truncation of v limited to 0..255; v outside -1..256 (or NaN) clamps like the value it
// stands for, so the conversion is always defined.
inline int clampTrunc(double v) {
    const double c = !(v > -1.0) ? 0.0 : (v >= 256.0 ? 255.0 : v);
    return CLAMP0255(static_cast<int>(c));
}

// Truncation toward zero, saturating at the int range (v is never NaN here).
inline int truncSaturated(double v) {
    return v >= 2147483647.0 ? 2147483647 : (v <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(v));
}

// The rebuild of one pixel, written as selects over values that are always computed (a
// divisor of 0 is replaced by 1 and its quotient discarded), so it has no data-dependent
// branch.
inline void rebuildPixel(const RebuildTables& tab, int s0, int s1, int s2, int l8,
                         uint8_t* out) {
    const int smax = std::max(s0, std::max(s1, s2));
    const int smin = std::min(s0, std::min(s1, s2));
    const int d = smax - smin;
    const bool redMax = s0 == smax;
    const bool greenMax = !redMax && s1 == smax;
    const int n = redMax ? s1 - s2 : (greenMax ? s2 - s0 : s0 - s1);
    // The hue in whole degrees, trunc(n x 60 / d) (+ 360 below 0) for a red maximum and
    // trunc(n x 60 / d + 120 or 240) otherwise, which is floor(n x 60 / d) + 120 or 240.
    // Exact in integers: the quotient is never so near a whole number that the real
    // division could round across it.
    const uint32_t a = static_cast<uint32_t>(n < 0 ? -n : n) * 60u;
    const int dd = d > 0 ? d : 1;
    const uint64_t inv = tab.inverse[dd];
    const int down = static_cast<int>((a * inv) >> 24);                        // |a| / d
    const int up = static_cast<int>(((a + static_cast<uint32_t>(dd) - 1u) * inv) >> 24);  // ceil
    const int hueRed = n < 0 ? 360 - down : down;
    const int hueOther = (n < 0 ? -up : down) + (greenMax ? 120 : 240);
    const int hue = d > 0 ? (redMax ? hueRed : hueOther) : 0;

    const double l = tab.fraction[l8];
    const double mx = tab.fraction[smax], mn = tab.fraction[smin];
    const bool light = l > 0.5;
    const double den = light ? 2.0 - mx - mn : mx + mn;
    const double quotient = (mx - mn) / (d > 0 ? den : 1.0);
    const double sat = d > 0 ? quotient : 0.0;
    const double q = light ? l + sat - l * sat : l * (1.0 + sat);
    const double p = 2.0 * l - q;
    for (int c = 0; c < 3; ++c) {
        const double v = tab.plateau[c][hue] ? q : p + (q - p) * tab.k[c][hue];
        // p and q lie in 0..1 (up to rounding), and so does v: the conversion is defined.
        out[c] = static_cast<uint8_t>(CLAMP0255(static_cast<int>(v * 255.0)));
    }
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

void CEdgeglowFilter::rebuild(const uint8_t* s, int l, uint8_t* out) {
    rebuildPixel(rebuildTables(), s[0], s[1], s[2], l & 255, out);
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
    const RebuildTables& tab = rebuildTables();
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
            const int s0 = s[0], s1 = s[1], s2 = s[2];
            const int smax = std::max(s0, std::max(s1, s2));
            const int smin = std::min(s0, std::min(s1, s2));
            const double ls = (smin + smax) / 2.0;
            const int raised = clampTrunc(ls + le * upscale);
            // Above 100 percent the darkened lightness is negative; its low 8 bits are kept.
            const int darkened = static_cast<uint8_t>(truncSaturated((1.0 - redscale) * ls));
            const int lightness = le > threshold ? raised : (redscale > 0 ? darkened : le);
            // Without Redscale a lightness up to the threshold keeps the source colour.
            if (redscale <= 0 && lightness <= threshold) continue;
            rebuildPixel(tab, s0, s1, s2, lightness, out + 4 * x);
        }
    }
}

}  // namespace morvane
