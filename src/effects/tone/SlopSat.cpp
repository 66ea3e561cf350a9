#include "effects/tone/SlopSat.h"

#include <algorithm>
#include <cmath>

#include "effects/tone/tone_lut.h"
#include "framework/params.h"

namespace morvane {
namespace {

unsigned char slopeEntry(double slope, float x) {
    return static_cast<unsigned char>(truncClampByte(std::max(0.0, slope * x) * 255));
}

// (t - luma) * s + luma truncated and limited to 0..255, with no branch: the limits are
// min/max selects applied before the truncation, which agrees with clamping after it.
inline unsigned char saturate(double t, double luma, double s) {
    const double v = (t - luma) * s + luma;
    return static_cast<unsigned char>(static_cast<int>(std::min(255.0, std::max(0.0, v))));
}

}  // namespace

CSlopSat::CSlopSat(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {
    UpdataTable();
}

// The slopes and the factor are stored as fractions of 255 and reported back on the host's
// 0..255 scale.
const ParamTable<CSlopSat>& CSlopSat::parameters() {
    static const ParamTable<CSlopSat> table = {
        {{L"R", MORVANE_PARAM_INT, 0, 0, 255},
         [](CSlopSat& c, double v) { c.m_dSlopeR = toFinite(v) / 255; },
         [](const CSlopSat& c) { return c.m_dSlopeR * 255; }},
        {{L"G", MORVANE_PARAM_INT, 0, 0, 255},
         [](CSlopSat& c, double v) { c.m_dSlopeG = toFinite(v) / 255; },
         [](const CSlopSat& c) { return c.m_dSlopeG * 255; }},
        {{L"B", MORVANE_PARAM_INT, 0, 0, 255},
         [](CSlopSat& c, double v) { c.m_dSlopeB = toFinite(v) / 255; },
         [](const CSlopSat& c) { return c.m_dSlopeB * 255; }},
        {{L"Saturation", MORVANE_PARAM_INT, 0, 0, 255},
         [](CSlopSat& c, double v) { c.m_dSaturation = toFinite(v) / 255; },
         [](const CSlopSat& c) { return c.m_dSaturation * 255; }},
    };
    return table;
}

void CSlopSat::UpdataTable() {
    for (int i = 0; i < 256; ++i) {
        const float x = static_cast<float>(i) / 255;
        m_red[i] = slopeEntry(m_dSlopeR, x);
        m_green[i] = slopeEntry(m_dSlopeG, x);
        m_blue[i] = slopeEntry(m_dSlopeB, x);
        m_alpha[i] = slopeEntry(1.0, x);
    }
}

void CSlopSat::render(const unsigned char* src, unsigned char* dst) {
    UpdataTable();
    const std::size_t count = pixelCount(m_nWidth, m_nHeight);
    const double s = m_dSaturation;
    if (std::fabs(s - 1) < 0.001) {
        // The alpha table is the identity, so byte 3 is a copy.
        PixelLut lut;
        lut.build(m_blue, m_green, m_red);
        lut.map(src, dst, count);
        return;
    }
    // The luma's three products per table entry, computed once: the same multiplications
    // the per-pixel sum would do, so the sums are the same to the bit.
    double lumaR[256], lumaG[256], lumaB[256], level[256];
    for (int v = 0; v < 256; ++v) {
        lumaR[v] = 0.2126 * m_red[v];
        lumaG[v] = 0.7152 * m_green[v];
        lumaB[v] = 0.0722 * m_blue[v];
        level[v] = v;
    }
    const unsigned char* r = m_red;
    const unsigned char* g = m_green;
    const unsigned char* b = m_blue;
    const unsigned char* a = m_alpha;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = src + 4 * i;
        unsigned char* q = dst + 4 * i;
        const unsigned tb = b[p[0]], tg = g[p[1]], tr = r[p[2]];
        const double luma = lumaR[p[2]] + lumaG[p[1]] + lumaB[p[0]];
        q[0] = saturate(level[tb], luma, s);
        q[1] = saturate(level[tg], luma, s);
        q[2] = saturate(level[tr], luma, s);
        q[3] = a[p[3]];
    }
}

}  // namespace morvane
