#include "effects/lens/LensCorrection.h"

#include <cstring>

#include "framework/params.h"
#include "primitives/gather.h"

namespace morvane {
namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

}  // namespace

// The frame's values become its settings: the centre in pixels, the terms as fractions. The
// defaults reported are the presets, in percent.
const ParamTable<CLensCorrection>& CLensCorrection::parameters() {
    using C = CLensCorrection;
    static const ParamTable<C> table = {
        {{L"X", MORVANE_PARAM_INT, 0, 50, 100},
         [](C& c, double v) { c.m_settings.cx = double(c.m_nWidth) * toFinite(v) / 100; },
         [](const C& c) { return c.X * 100; }},
        {{L"Y", MORVANE_PARAM_INT, 0, 50, 100},
         [](C& c, double v) { c.m_settings.cy = double(c.m_nHeight) * toFinite(v) / 100; },
         [](const C& c) { return c.Y * 100; }},
        {{L"Center", MORVANE_PARAM_INT, 0, 50, 100},
         [](C& c, double v) { c.m_settings.c1 = toFinite(v) / 100; },
         [](const C& c) { return c.Center * 100; }},
        {{L"Edges", MORVANE_PARAM_INT, 0, 50, 100},
         [](C& c, double v) { c.m_settings.c2 = toFinite(v) / 100; },
         [](const C& c) { return c.Edges * 100; }},
    };
    return table;
}

void CLensCorrection::render(const unsigned char* src, unsigned char* dst) {
    const Settings& s = m_settings;
    const std::size_t pixels = static_cast<std::size_t>(m_nWidth) * m_nHeight;
    // The same settings to the bit: the map gives the pixels the formula would.
    if (m_mapValid && std::memcmp(&s, &m_mapSettings, sizeof s) == 0) {
        gatherPixels(src, pixels, m_map.get(), pixels, dst, kOpaqueBlack);
        return;
    }
    m_mapValid = false;
    if (!m_map) m_map = allocateZeroed<int32_t>(pixels);
    // Without memory for the map every frame is rendered from the formula.
    renderFromFormula(src, dst, s, m_map.get());
    if (m_map) {
        m_mapSettings = s;
        m_mapValid = true;
    }
}

void CLensCorrection::renderFromFormula(const unsigned char* src, unsigned char* dst,
                                        const Settings& s, int32_t* map) const {
    const int w = m_nWidth;
    const int h = m_nHeight;
    const double fw = static_cast<double>(w);
    const double fh = static_cast<double>(h);
    const double cx = s.cx, cy = s.cy, c1 = s.c1, c2 = s.c2;
    // The squares in double: exact, and never overflowing as int squares of wide frames do.
    const double k = 4.0 / (fw * fw + fh * fh);

    for (int y = 0; y < h; ++y) {
        const double dy = y - cy;
        const std::size_t row = static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const double dx = x - cx;
            const double r2 = (dx * dx + dy * dy) * k;
            const double f = r2 * r2 * c2 + c1 * r2 + 1.0;
            const double sx = dx * f + cx;
            const double sy = f * dy + cy;
            // Truncation toward zero lands inside exactly when -1 < s < size; testing the
            // doubles first keeps huge or NaN positions away from the conversion. Pixel
            // offsets fit an int: a frame has at most 2^31 / 4 pixels.
            int32_t o = -1;
            if (sx > -1.0 && sx < fw && sy > -1.0 && sy < fh)
                o = static_cast<int32_t>(static_cast<int>(sy) * w + static_cast<int>(sx));
            if (map != nullptr) map[row + x] = o;
            // Pixel by pixel in order, as the gather does in place.
            if (o >= 0)
                std::memcpy(dst + 4 * (row + x), src + 4 * static_cast<std::size_t>(o), 4);
            else
                std::memcpy(dst + 4 * (row + x), &kOpaqueBlack, 4);
        }
    }
}

}  // namespace morvane
