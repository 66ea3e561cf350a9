// The flip effect: whole pixels (alpha with them) change places; nothing is blended.
#include "effects/geometry/FlippoFilter.h"

#include <cstddef>
#include <cstring>

#include "framework/params.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

namespace {

const ParamDesc kParams[] = {
    {L"X", MORVANE_PARAM_SWITCH, 0, 1, 1},
    {L"Y", MORVANE_PARAM_SWITCH, 0, 1, 1},
};

// dst row = src row read from its last pixel to its first.
void reverseRow(const unsigned char* src, unsigned char* dst, int w) {
    for (int x = 0; x < w; ++x) {
        std::memcpy(dst + 4 * static_cast<std::size_t>(x),
                    src + 4 * static_cast<std::size_t>(w - 1 - x), 4);
    }
}

}  // namespace

void CFlippoFilter::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const double current[] = {m_nX != 0 ? 1.0 : 0.0, m_nY != 0 ? 1.0 : 0.0};
    writeParamInfo(info, index, kParams, current);
}

void CFlippoFilter::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    m_nX = paramInt(params, 0);
    m_nY = paramInt(params, 1);
    const int w = m_nWidth, h = m_nHeight;
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(w);
    if (m_nX == 0 && m_nY == 0) {
        copyFrameBytes(src, dst, frameByteCount(w, h));
        return;
    }
    for (int y = 0; y < h; ++y) {
        // With Y set, destination row y comes from source row h - 1 - y.
        const int from = m_nY != 0 ? h - 1 - y : y;
        const unsigned char* in = src + static_cast<std::size_t>(from) * rowBytes;
        unsigned char* out = dst + static_cast<std::size_t>(y) * rowBytes;
        if (m_nX != 0) {
            reverseRow(in, out, w);
        } else {
            std::memcpy(out, in, rowBytes);
        }
    }
}

}  // namespace morvane
