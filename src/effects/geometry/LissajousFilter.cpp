// The Lissajous effect: the source is copied, then (w + h) * 15 points of the curve
// x = (sin(n sx) + 1) cx, y = (cos(n sy) + 1) cy are set to opaque white. A ratio near 1
// makes the turn count k = 1 / (0.999999 - ratio) huge or infinite; points that are not
// finite or fall outside the frame are skipped.
#include "effects/geometry/LissajousFilter.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "effects/geometry/layout_pixels.h"
#include "framework/params.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

namespace {

constexpr double kTwoPi = 2 * 3.141592653589793;

// Coordinate v truncated toward zero when that lands in 0..n-1, else -1 (NaN included).
int coordinate(double v, int n) {
    if (!(v > -1.0 && v < n)) return -1;
    return static_cast<int>(v);
}

}  // namespace

// The ratios are kept as given, NaN and infinities too (their points are skipped), and
// reported back.
const ParamTable<CLissajousFilter>& CLissajousFilter::parameters() {
    static const ParamTable<CLissajousFilter> table = {
        {{L"RatioX", MORVANE_PARAM_REAL, 0, 0.5, 1},
         [](CLissajousFilter& c, double v) { c.m_dRatioX = v; },
         [](const CLissajousFilter& c) { return c.m_dRatioX; }},
        {{L"RatioY", MORVANE_PARAM_REAL, 0, 0.5, 1},
         [](CLissajousFilter& c, double v) { c.m_dRatioY = v; },
         [](const CLissajousFilter& c) { return c.m_dRatioY; }},
    };
    return table;
}

void CLissajousFilter::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    copyFrameBytes(src, dst, frameByteCount(w, h));

    const int64_t count = (static_cast<int64_t>(w) + h) * 15;
    const double cx = (w - 1) * 0.5, cy = (h - 1) * 0.5;
    const double kx = 1 / (0.999999 - m_dRatioX), ky = 1 / (0.999999 - m_dRatioY);
    const double sx = kTwoPi * kx / count, sy = kTwoPi * ky / count;
    const std::size_t rowPixels = static_cast<std::size_t>(w);
    // The first point sits at the bottom of the middle column.
    layout::storePixel(dst, static_cast<std::size_t>(h - 1) * rowPixels + coordinate(cx, w),
                       layout::kOpaqueWhite);
    for (int64_t n = 1; n < count; ++n) {
        const double t = static_cast<double>(n);
        const int x = coordinate((std::sin(t * sx) + 1) * cx, w);
        const int y = coordinate((std::cos(t * sy) + 1) * cy, h);
        if (x < 0 || y < 0) continue;
        layout::storePixel(dst, static_cast<std::size_t>(y) * rowPixels + x, layout::kOpaqueWhite);
    }
}

}  // namespace morvane
