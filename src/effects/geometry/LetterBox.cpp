// The letterbox effect: bar rows at the top and at the bottom turn opaque black, the rows
// between are copied.
#include "effects/geometry/LetterBox.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "effects/geometry/layout_pixels.h"
#include "framework/params.h"

namespace morvane {

// The host's percent is kept as a fraction, as given (render holds it to 0..1), and
// reported back in percent.
const ParamTable<CLetterBox>& CLetterBox::parameters() {
    static const ParamTable<CLetterBox> table = {
        {{L"BorderWidth", MORVANE_PARAM_INT, 0, 40, 100},
         [](CLetterBox& c, double v) { c.m_dBorderWidth = v / 100; },
         [](const CLetterBox& c) { return c.m_dBorderWidth * 100; }},
    };
    return table;
}

void CLetterBox::render(const unsigned char* src, unsigned char* dst) {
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
