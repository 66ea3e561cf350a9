#include "effects/tone/Brightness.h"

#include "effects/tone/tone_lut.h"
#include "framework/params.h"

namespace morvane {
namespace {

const ParamDesc kParams[] = {
    {L"Bringhtness", MORVANE_PARAM_INT, 0, 0, 100},
};

}  // namespace

CBrightness::CBrightness(int width, int height) : CBaseFilterProc(width, height) {
    UpdataTable();
}

void CBrightness::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    // The stored offset back on the host's 0..100 scale (60.546875 after construction).
    const double current[] = {(static_cast<double>(m_nBrightness) + 256) * 0.001953125 * 100};
    writeParamInfo(info, index, kParams, current);
}

void CBrightness::UpdataTable() {
    // Products in 64 bits so that any stored offset is exact; the shifts floor.
    const int64_t b = m_nBrightness;
    for (int i = 0; i < 256; ++i) {
        const int64_t v = b < 0 ? floorShift8(i * (b + 256)) : i + floorShift8(b * (256 - i));
        m_table[i] = static_cast<unsigned char>(clampByte(v));
    }
}

void CBrightness::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    m_nBrightness = toInt((paramValue(params, 0) / 100 - 0.5) * 512);
    UpdataTable();
    PixelLut lut;
    lut.build(m_table);
    lut.map(src, dst, pixelCount(m_nWidth, m_nHeight));
}

}  // namespace morvane
