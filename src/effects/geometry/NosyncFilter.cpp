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

constexpr int kEffectId = 32;

const ParamDesc kParams[] = {
    {L"HSync", MORVANE_PARAM_INT, 0, 50, 100},
    {L"IsLevelCut", MORVANE_PARAM_SWITCH, 0, 0, 1},
};

// The cut of a side of length n at fraction s, kept within the side so a fraction outside
// 0..1 cannot move reads past the frame.
int cutOf(int n, double s) { return std::min(std::max(toInt(n * s), 0), n); }

// Source index of destination index i for a cut k of a side of length n.
int rolled(int i, int k, int n) {
    if (i < k) return i + k >= n ? i + k - n : i + k;
    return i - k;
}

}  // namespace

void CNosyncFilter::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const double current[] = {m_dHSync * 100, static_cast<double>(m_bIsLevelCut)};
    writeParamInfo(info, index, kParams, current);
}

void CNosyncFilter::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    if (params->effectId != kEffectId) return;
    m_dHSync = paramValue(params, 0) / 100;
    m_bIsLevelCut = static_cast<unsigned char>(paramInt(params, 1));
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
