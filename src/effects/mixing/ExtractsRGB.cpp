#include "effects/mixing/ExtractsRGB.h"

#include <cstdint>
#include <cstring>

#include "primitives/frame_words.h"
#include "framework/params.h"

namespace morvane {

void CExtractsRGB::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const ParamDesc rows[] = {
        {L"R", MORVANE_PARAM_SWITCH, 0, static_cast<double>(m_nR), 1},
        {L"G", MORVANE_PARAM_SWITCH, 0, static_cast<double>(m_nG), 1},
        {L"B", MORVANE_PARAM_SWITCH, 0, static_cast<double>(m_nB), 1},
    };
    writeParamInfo(info, index, rows);
}

void CExtractsRGB::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr) return;
    if (params != nullptr) {
        m_nR = toInt(params->values[0]);
        m_nG = toInt(params->values[1]);
        m_nB = toInt(params->values[2]);
    }
    const std::size_t count = framePixels(m_nWidth, m_nHeight);
    if (m_nR == 0 && m_nG == 0 && m_nB == 0) {
        std::memcpy(dst, src, count * 4);
        return;
    }
    // Byte 0 goes to byte 2 and byte 2 to byte 0; alpha is cleared.
    const uint32_t keepR = m_nR != 0 ? 0xFFu : 0u;
    const uint32_t keepG = m_nG != 0 ? 0xFFu : 0u;
    const uint32_t keepB = m_nB != 0 ? 0xFFu : 0u;
    mapWords(src, dst, count, [=](uint32_t v) {
        return makeWord(byte2(v) & keepB, byte1(v) & keepG, byte0(v) & keepR, 0u);
    });
}

}  // namespace morvane
