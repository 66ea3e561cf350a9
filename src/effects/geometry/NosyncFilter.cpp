// The sync-slip effect. With a cut of k columns, destination columns below k show source
// columns k, k + 1, ... (wrapping past the right edge) and the rest show columns from 0 on,
// so the source's first columns appear twice when 2k < w. Rows work the same way.
#include "effects/geometry/NosyncFilter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "effects/geometry/layout_pixels.h"
#include "framework/params.h"

namespace morvane {

namespace {

// The cut of a side of length n at fraction s, kept within the side so a fraction outside
// 0..1 cannot move reads past the frame.
int cutOf(int n, double s) { return std::min(std::max(toInt(n * s), 0), n); }

// Source index of destination index i for a cut k of a side of length n.
int rolled(int i, int k, int n) {
    if (i < k) return i + k >= n ? i + k - n : i + k;
    return i - k;
}

}  // namespace

// HSync is kept as a fraction, as given (the cut is held to the side), and reported back
// in percent; IsLevelCut is kept in a byte and reported back as it is stored.
const ParamTable<CNosyncFilter>& CNosyncFilter::parameters() {
    static const ParamTable<CNosyncFilter> table = {
        {{L"HSync", MORVANE_PARAM_INT, 0, 50, 100},
         [](CNosyncFilter& c, double v) { c.m_dHSync = v / 100; },
         [](const CNosyncFilter& c) { return c.m_dHSync * 100; }},
        {{L"IsLevelCut", MORVANE_PARAM_SWITCH, 0, 0, 1},
         [](CNosyncFilter& c, double v) { c.m_bIsLevelCut = static_cast<unsigned char>(toInt(v)); },
         [](const CNosyncFilter& c) { return static_cast<double>(c.m_bIsLevelCut); }},
    };
    return table;
}

void CNosyncFilter::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(w);
    if (m_bIsLevelCut != 0) {
        const int k = cutOf(h, m_dHSync);
        for (int y = 0; y < h; ++y) {
            std::memcpy(dst + static_cast<std::size_t>(y) * rowBytes,
                        src + static_cast<std::size_t>(rolled(y, k, h)) * rowBytes, rowBytes);
        }
        return;
    }
    const int k = cutOf(w, m_dHSync);
    for (int y = 0; y < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * w;
        // Columns 0..k-1 read k..2k-1, wrapped at w; columns k..w-1 read 0..w-1-k.
        const int head = std::min(k, w - k);  // columns below k that need no wrap
        layout::copyPixels(src, row + k, dst, row, head);
        if (k > head) layout::copyPixels(src, row, dst, row + head, k - head);
        layout::copyPixels(src, row, dst, row + k, w - k);
    }
}

}  // namespace morvane
