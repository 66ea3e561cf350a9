#include "effects/blur/MaskmateFilter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "framework/params.h"

namespace morvane {
namespace {

const ParamDesc kParams[] = {
    {L"Left", MORVANE_PARAM_INT, 0, 30, 100},  {L"Right", MORVANE_PARAM_INT, 0, 60, 100},
    {L"Top", MORVANE_PARAM_INT, 0, 60, 100},   {L"Bottom", MORVANE_PARAM_INT, 0, 30, 100},
    {L"BlurDepth", MORVANE_PARAM_INT, 0, 10, 100},
};

constexpr int kMaskmateId = 30;
constexpr int kSquareBlurId = 17;

// trunc(size * fraction), saturated to the int range.
int64_t edge(int size, double fraction) { return toInt(static_cast<double>(size) * fraction); }

}  // namespace

CMaskmateFilter::CMaskmateFilter(int width, int height) : CBaseFilterProc(width, height) {
    m_mask.width = width;
    m_mask.height = height;
}

void CMaskmateFilter::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const double reported[] = {m_mask.Left * 100, m_mask.Right * 100, m_mask.Top * 100,
                               m_mask.Bottom * 100, m_mask.BlurDepth * 100};
    writeParamInfo(info, index, kParams, reported);
}

void CMaskmateFilter::DoEffect(unsigned char* src, unsigned char* dst,
                               _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    if (params->effectId != kMaskmateId) return;
    const int w = m_mask.width;
    const int h = m_mask.height;
    if (w < 1 || h < 1) return;

    m_mask.Left = toFinite(paramValue(params, 0)) / 100;
    m_mask.Right = toFinite(paramValue(params, 1)) / 100;
    m_mask.Top = toFinite(paramValue(params, 2)) / 100;
    m_mask.Bottom = toFinite(paramValue(params, 3)) / 100;
    m_mask.BlurDepth = toFinite(paramValue(params, 4)) / 100;
    if (!m_mask.blur) m_mask.blur.reset(new (std::nothrow) CSquareBlur(w, h));

    const size_t pitch = static_cast<size_t>(w) * 4;
    if (!m_mask.blur) {
        // No blur to be had: every pixel keeps its source value.
        std::memmove(dst, src, pitch * static_cast<size_t>(h));
        return;
    }

    // Outside xl <= x <= xr, yb <= y <= yt the source comes back.
    const int64_t xl = edge(w, m_mask.Left);
    const int64_t xr = edge(w, m_mask.Right);
    const int64_t yb = edge(h, m_mask.Bottom);
    const int64_t yt = edge(h, m_mask.Top);
    const size_t keepEnd = static_cast<size_t>(std::clamp<int64_t>(xl, 0, w));
    const size_t keepStart = static_cast<size_t>(std::clamp<int64_t>(xr + 1, 0, w));
    const int64_t firstRow = std::max<int64_t>(yb, 0), lastRow = std::min<int64_t>(yt, h - 1);
    const bool inside = keepEnd < keepStart && firstRow <= lastRow;
    // The blurred pixels: only the rectangle's where the blur can leave the rest alone,
    // else the whole frame through the blur's DoEffect.
    const double size = m_mask.BlurDepth * 100;
    if (inside && !m_mask.blur->blurInside(src, dst, size, static_cast<int>(keepEnd),
                                           static_cast<int>(keepStart), static_cast<int>(firstRow),
                                           static_cast<int>(lastRow + 1))) {
        _tagEffectParams inner;
        std::memset(&inner, 0, sizeof inner);
        inner.effectId = kSquareBlurId;
        inner.values[0] = size;
        m_mask.blur->DoEffect(src, dst, &inner);
    }
    for (int64_t y = 0; y < h; ++y) {
        const size_t at = static_cast<size_t>(y) * pitch;
        if (!inside || y < firstRow || y > lastRow) {
            std::memcpy(dst + at, src + at, pitch);
            continue;
        }
        std::memcpy(dst + at, src + at, keepEnd * 4);
        std::memcpy(dst + at + keepStart * 4, src + at + keepStart * 4,
                    (static_cast<size_t>(w) - keepStart) * 4);
    }
}

}  // namespace morvane
