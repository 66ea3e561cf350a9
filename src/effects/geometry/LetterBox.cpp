// The letterbox effect: bar rows at the top and at the bottom turn opaque black, the rows
// between are copied.
#include "effects/geometry/LetterBox.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "effects/geometry/layout_pixels.h"
#include "framework/params.h"

namespace morvane {

namespace {

const ParamDesc kParams[] = {
    {L"BorderWidth", MORVANE_PARAM_INT, 0, 40, 100},
};

}  // namespace

void CLetterBox::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const double current[] = {m_dBorderWidth * 100};
    writeParamInfo(info, index, kParams, current);
}

void CLetterBox::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    m_dBorderWidth = paramValue(params, 0) / 100;
    const int w = m_nWidth, h = m_nHeight;
    // The fraction is held to 0..1: the two bars then never overlap and never pass the
    // frame's ends.
    const double fraction = std::min(std::max(toFinite(m_dBorderWidth), 0.0), 1.0);
    const int bar = toInt((h / 2) * fraction);
    const std::size_t rowPixels = static_cast<std::size_t>(w);
    const std::size_t barPixels = static_cast<std::size_t>(bar) * rowPixels;
    const std::size_t middleRows = static_cast<std::size_t>(h - 2 * bar);
    layout::fillPixels(dst, 0, barPixels, layout::kOpaqueBlack);
    layout::copyPixels(src, barPixels, dst, barPixels, middleRows * rowPixels);
    layout::fillPixels(dst, barPixels + middleRows * rowPixels, barPixels, layout::kOpaqueBlack);
}

}  // namespace morvane
