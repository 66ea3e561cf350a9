// The cross-fade effect: with k = Fader * 255 held to 0..255, every byte b (alpha too)
// becomes (b k + b (255 - k)) >> 8. Both weighted inputs are the source frame, as the effect
// has no second one, so the result is (b * 255) >> 8 for any Fader.
#include "effects/geometry/XFadeFilter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "framework/params.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

// Fader is kept as given and reported back.
const ParamTable<CXFadeFilter>& CXFadeFilter::parameters() {
    static const ParamTable<CXFadeFilter> table = {
        {{L"Fader", MORVANE_PARAM_REAL, 0, 0.8, 1},
         [](CXFadeFilter& c, double v) { c.m_dFader = v; },
         [](const CXFadeFilter& c) { return c.m_dFader; }},
    };
    return table;
}

void CXFadeFilter::render(const unsigned char* src, unsigned char* dst) {
    const int k = std::min(std::max(toInt(m_dFader * 255), 0), 255);
    // Both products and their sum stay within 16 bits (at most 255 * 255), which keeps the
    // loop in 16-bit lanes for the vectoriser.
    const uint16_t kA = static_cast<uint16_t>(k), kB = static_cast<uint16_t>(255 - k);
    const std::size_t bytes = frameByteCount(m_nWidth, m_nHeight);
    for (std::size_t i = 0; i < bytes; ++i) {
        const uint16_t b = src[i];
        const uint16_t sum =
            static_cast<uint16_t>(static_cast<uint16_t>(b * kA) + static_cast<uint16_t>(b * kB));
        dst[i] = static_cast<unsigned char>(sum >> 8);
    }
}

}  // namespace morvane
