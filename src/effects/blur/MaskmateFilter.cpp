#include "effects/blur/MaskmateFilter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/params.h"

namespace morvane {
namespace {

// A value kept as host value / 100 and reported back on the host's scale.
template <double CMaskmateFilter::*Member>
Param<CMaskmateFilter> percentRow(const wchar_t* name, double defaultValue) {
    return {{name, MORVANE_PARAM_INT, 0, defaultValue, 100},
            [](CMaskmateFilter& c, double v) { c.*Member = toFinite(v) / 100; },
            [](const CMaskmateFilter& c) { return c.*Member * 100; }};
}

// trunc(size * fraction), saturated to the int range.
int64_t edge(int size, double fraction) { return toInt(static_cast<double>(size) * fraction); }

}  // namespace

const ParamTable<CMaskmateFilter>& CMaskmateFilter::parameters() {
    static const ParamTable<CMaskmateFilter> table = {
        percentRow<&CMaskmateFilter::m_left>(L"Left", 30),
        percentRow<&CMaskmateFilter::m_right>(L"Right", 60),
        percentRow<&CMaskmateFilter::m_top>(L"Top", 60),
        percentRow<&CMaskmateFilter::m_bottom>(L"Bottom", 30),
        percentRow<&CMaskmateFilter::m_blurDepth>(L"BlurDepth", 10),
    };
    return table;
}

void CMaskmateFilter::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth;
    const int h = m_nHeight;
    if (!m_blur) m_blur.emplace(w, h);

    // Outside xl <= x <= xr, yb <= y <= yt the source comes back.
    const size_t pitch = static_cast<size_t>(w) * 4;
    const int64_t xl = edge(w, m_left);
    const int64_t xr = edge(w, m_right);
    const int64_t yb = edge(h, m_bottom);
    const int64_t yt = edge(h, m_top);
    const size_t keepEnd = static_cast<size_t>(std::clamp<int64_t>(xl, 0, w));
    const size_t keepStart = static_cast<size_t>(std::clamp<int64_t>(xr + 1, 0, w));
    const int64_t firstRow = std::max<int64_t>(yb, 0), lastRow = std::min<int64_t>(yt, h - 1);
    const bool inside = keepEnd < keepStart && firstRow <= lastRow;
    // The blurred pixels: only the rectangle's where the blur can leave the rest alone,
    // else the whole frame.
    const uint32_t r = SquareBlur::radiusFor(w, h, m_blurDepth * 100);
    if (inside && !SquareBlur::blurInside(src, dst, w, h, r, static_cast<int>(keepEnd),
                                          static_cast<int>(keepStart), static_cast<int>(firstRow),
                                          static_cast<int>(lastRow + 1))) {
        m_blur->blur(src, dst, w, h, r);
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
