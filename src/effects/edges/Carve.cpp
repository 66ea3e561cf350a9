#include "effects/edges/Carve.h"

#include "effects/edges/relief.h"

namespace morvane {

void CCarve::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    describeRelief(info, index, m_nLowest, m_nHigh);
}

void CCarve::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    renderRelief(src, dst, m_nWidth, m_nHeight, params, false);
}

}  // namespace morvane
