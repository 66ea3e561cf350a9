#include "effects/mixing/TransParencyFilter.h"

#include <cstdint>

#include "primitives/frame_words.h"
#include "framework/params.h"

namespace morvane {

const ParamTable<CTransParencyFilter>& CTransParencyFilter::parameters() {
    using C = CTransParencyFilter;
    static const ParamTable<C> table = {
        param<&C::m_dTransparency>(L"Transparency", MORVANE_PARAM_INT, 0, 0, 0),
    };
    return table;
}

void CTransParencyFilter::render(const unsigned char* src, unsigned char* dst) {
    const uint32_t floor = (static_cast<uint32_t>(toInt(m_dTransparency * 255.0)) & 0xFFu) << 24;
    mapWords(src, dst, framePixels(m_nWidth, m_nHeight), [=](uint32_t v) {
        const uint32_t alpha = alphaBits(v);
        return (v & 0x00FFFFFFu) | (alpha > floor ? alpha : floor);
    });
}

}  // namespace morvane
