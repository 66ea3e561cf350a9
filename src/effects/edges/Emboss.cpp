#include "effects/edges/Emboss.h"

#include "effects/edges/relief.h"

namespace morvane {

void CEmboss::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    describeRelief(info, index, m_nLowest, m_nHigh);
}

void CEmboss::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    renderRelief(src, dst, m_nWidth, m_nHeight, params, true);
}

}  // namespace morvane
