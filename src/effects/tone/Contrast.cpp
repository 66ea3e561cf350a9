#include "effects/tone/Contrast.h"

#include "effects/tone/tone_lut.h"
#include "framework/params.h"

namespace morvane {
namespace {

const ParamDesc kParams[] = {
    {L"Contranst", MORVANE_PARAM_INT, 0, 0, 100},
};

}  // namespace

CContrast::CContrast(int width, int height) : CBaseFilterProc(width, height) { UpdataTable(); }

void CContrast::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    // The stored offset back on the host's 0..100 scale (61.71875 after construction).
    const double current[] = {(static_cast<double>(m_nContrast) + 256) * 0.001953125 * 100};
    writeParamInfo(info, index, kParams, current);
}

void CContrast::UpdataTable() {
    // Products in 64 bits so that any stored offset is exact; the shifts floor.
    const int64_t c = m_nContrast;
    for (int i = 0; i < 256; ++i) {
        const int64_t v = i < 128 ? i - floorShift8(c * (128 - i)) : i + floorShift8(c * (i - 128));
        m_table[i] = static_cast<unsigned char>(clampByte(v));
    }
}

void CContrast::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    m_nContrast = toInt((paramValue(params, 0) / 100 - 0.5) * 512);
    UpdataTable();
    PixelLut lut;
    lut.build(m_table);
    lut.map(src, dst, pixelCount(m_nWidth, m_nHeight));
}

}  // namespace morvane
