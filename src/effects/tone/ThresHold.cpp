#include "effects/tone/ThresHold.h"

#include "effects/tone/tone_lut.h"
#include "framework/params.h"

namespace morvane {

CThresHold::CThresHold(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {
    UpdataTable();
}

// The truncated value keeps its low 8 bits; the stored threshold is reported.
const ParamTable<CThresHold>& CThresHold::parameters() {
    static const ParamTable<CThresHold> table = {
        {{L"ThresHold", MORVANE_PARAM_INT, 0, 0, 255},
         [](CThresHold& c, double v) {
             c.m_nThreshold = static_cast<unsigned char>(static_cast<unsigned>(toInt(v)) & 0xFFu);
         },
         [](const CThresHold& c) { return static_cast<double>(c.m_nThreshold); }},
    };
    return table;
}

void CThresHold::UpdataTable() {
    const int t = m_nThreshold;
    for (int i = 0; i < 256; ++i) {
        // 255 is the one threshold no byte reaches: it blackens every byte, 255 included.
        const bool white = t == 0 || (t < 255 && i >= t);
        m_table[i] = white ? 255 : 0;
    }
}

void CThresHold::render(const unsigned char* src, unsigned char* dst) {
    UpdataTable();
    PixelLut lut;
    lut.build(m_table);
    lut.map(src, dst, pixelCount(m_nWidth, m_nHeight));
}

}  // namespace morvane
