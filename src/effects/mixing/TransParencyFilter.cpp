#include "effects/mixing/TransParencyFilter.h"

#include <cstdint>

#include "primitives/frame_words.h"
#include "framework/params.h"

namespace morvane {

void CTransParencyFilter::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const ParamDesc rows[] = {{L"Transparency", MORVANE_PARAM_INT, 0, 0, 0}};
    writeParamInfo(info, index, rows);
}

void CTransParencyFilter::DoEffect(unsigned char* src, unsigned char* dst,
                                   _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    m_dTransparency = toFinite(params->values[0]);
    const uint32_t floor =
        (static_cast<uint32_t>(toInt(m_dTransparency * 255.0)) & 0xFFu) << 24;
    mapWords(src, dst, framePixels(m_nWidth, m_nHeight), [=](uint32_t v) {
        const uint32_t alpha = alphaBits(v);
        return (v & 0x00FFFFFFu) | (alpha > floor ? alpha : floor);
    });
}

}  // namespace morvane
