#include "effects/tone/Gamma.h"

#include <cmath>

#include "effects/tone/tone_lut.h"
#include "framework/params.h"

namespace morvane {
namespace {

// Host value 1, the smallest the effect describes. Below it the exponent 1 / gamma grows
// until 255^(1/gamma) overflows and the table becomes inf / inf.
constexpr double kMinGamma = 1.0 / 50;

}  // namespace

CGamma::CGamma(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {
    UpdataTable();
}

double CGamma::gammaForValue(double value) {
    const double g = toFinite(value) / 50;
    // A gamma of zero or below (or NaN) has no curve: leave the frame as it is.
    if (!(g > 0.0)) return 1.0;
    return g < kMinGamma ? kMinGamma : g;
}

// The gamma is reported on the host's scale: 50 after construction and after a frame at 50.
const ParamTable<CGamma>& CGamma::parameters() {
    static const ParamTable<CGamma> table = {
        {{L"Gamma", MORVANE_PARAM_INT, 1, 0, 100},
         [](CGamma& c, double v) { c.m_dGamma = gammaForValue(v); },
         [](const CGamma& c) { return c.m_dGamma * 50; }},
    };
    return table;
}

void CGamma::UpdataTable() {
    const double e = 1 / m_dGamma;
    const double d = std::pow(255.0, e) / 255;
    m_table[0] = 0;
    for (int i = 1; i < 256; ++i) {
        m_table[i] = static_cast<unsigned char>(truncClampByte(std::pow(i, e) / d));
    }
}

void CGamma::render(const unsigned char* src, unsigned char* dst) {
    UpdataTable();
    PixelLut lut;
    lut.build(m_table);
    lut.map(src, dst, pixelCount(m_nWidth, m_nHeight));
}

}  // namespace morvane
