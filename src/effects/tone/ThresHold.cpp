#include "effects/tone/ThresHold.h"

#include "effects/tone/tone_lut.h"
#include "framework/params.h"

namespace morvane {
namespace {

const ParamDesc kParams[] = {
    {L"ThresHold", MORVANE_PARAM_INT, 0, 0, 255},
};

}  // namespace

CThresHold::CThresHold(int width, int height) : CBaseFilterProc(width, height) {
    UpdataTable();
}

void CThresHold::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const double current[] = {static_cast<double>(m_nThreshold)};
    writeParamInfo(info, index, kParams, current);
}

void CThresHold::UpdataTable() {
    const int t = m_nThreshold;
    for (int i = 0; i < 256; ++i) {
        // 255 is the one threshold no byte reaches: it blackens every byte, 255 included.
        const bool white = t == 0 || (t < 255 && i >= t);
        m_table[i] = white ? 255 : 0;
    }
}

void CThresHold::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    // The truncated value keeps its low 8 bits.
    m_nThreshold = static_cast<unsigned char>(static_cast<unsigned>(paramInt(params, 0)) & 0xFFu);
    UpdataTable();
    PixelLut lut;
    lut.build(m_table);
    lut.map(src, dst, pixelCount(m_nWidth, m_nHeight));
}

}  // namespace morvane
