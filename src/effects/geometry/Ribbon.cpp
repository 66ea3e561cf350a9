// The ribbon effect: destination (x, y) shows source row (int)(sin(x k) Swing + y) of the
// same column, or opaque black where that row lies outside the frame.
#include "effects/geometry/Ribbon.h"

#include <cmath>
#include <cstddef>

#include "effects/geometry/layout_pixels.h"
#include "framework/params.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

namespace {

const ParamDesc kParams[] = {
    {L"Swing", MORVANE_PARAM_INT, 0, 30, 100},
    {L"Frequency", MORVANE_PARAM_INT, 0, 41, 100},
};

}  // namespace

void CRibbon::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const double current[] = {static_cast<double>(m_nSwing), static_cast<double>(m_nFrequency)};
    writeParamInfo(info, index, kParams, current);
}

void CRibbon::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    m_nSwing = paramInt(params, 0);
    m_nFrequency = paramInt(params, 1);
    const int w = m_nWidth, h = m_nHeight;
    const double k = m_nFrequency / 20.0 * 3.1415926 / w;
    // The column's shift, the same for every row; the row is added per pixel so that the
    // sum rounds exactly as sin(x k) Swing + y does.
    ZeroedArray<double> shift = allocateZeroed<double>(static_cast<std::size_t>(w));
    if (shift == nullptr) {
        copyFrameBytes(src, dst, frameByteCount(w, h));  // out of memory: pass through
        return;
    }
    for (int x = 0; x < w; ++x) shift[x] = std::sin(x * k) * m_nSwing;

    for (int y = 0; y < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const double v = shift[x] + y;
            // Truncation toward zero gives a row in 0..h-1 exactly when -1 < v < h; only
            // such values are converted.
            uint32_t pixel = layout::kOpaqueBlack;
            if (v > -1.0 && v < h) {
                const int r = static_cast<int>(v);
                pixel = layout::loadPixel(src, static_cast<std::size_t>(r) * w + x);
            }
            layout::storePixel(dst, row + x, pixel);
        }
    }
}

}  // namespace morvane
