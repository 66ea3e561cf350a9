// The ribbon effect: destination (x, y) shows source row (int)(sin(x k) Swing + y) of the
// same column, or opaque black where that row lies outside the frame.
#include "effects/geometry/Ribbon.h"

#include <cmath>
#include <cstddef>

#include "effects/geometry/layout_pixels.h"
#include "framework/params.h"
#include "framework/vector_path.h"
#include "primitives/gather.h"

namespace morvane {

namespace {

// Source offsets of row y: column x shows row (int)(shift[x] + y) of its column, or -1 (black)
// where that row lies outside the frame. Truncation toward zero gives a row in 0..h-1
// exactly when -1 < v < h; only such values are converted. Written once, compiled for the
// baseline and for AVX2.
__attribute__((always_inline)) inline void rowSourcesBody(const double* __restrict shift, int w,
                                                          int h, int y, int32_t* __restrict out) {
    const double fh = h;
    for (int x = 0; x < w; ++x) {
        const double v = shift[x] + y;
        const bool inside = v > -1.0 && v < fh;
        const int32_t r = static_cast<int32_t>(inside ? v : 0.0);
        out[x] = inside ? r * w + x : -1;
    }
}

void rowSources(const double* shift, int w, int h, int y, int32_t* out) {
    rowSourcesBody(shift, w, h, y, out);
}

#if defined(MORVANE_AVX2_PATH)
__attribute__((target("avx2"))) void rowSourcesAvx2(const double* shift, int w, int h, int y,
                                                    int32_t* out) {
    rowSourcesBody(shift, w, h, y, out);
}
#endif

}  // namespace

// Each frame's values are kept and reported back as the defaults.
const ParamTable<CRibbon>& CRibbon::parameters() {
    static const ParamTable<CRibbon> table = {
        param<&CRibbon::m_nSwing>(L"Swing", MORVANE_PARAM_INT, 0, 30, 100, Reports::Current),
        param<&CRibbon::m_nFrequency>(L"Frequency", MORVANE_PARAM_INT, 0, 41, 100,
                                      Reports::Current),
    };
    return table;
}

bool CRibbon::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    if (!m_shift) m_shift = allocateZeroed<double>(static_cast<std::size_t>(w));
    if (!m_sources) m_sources = allocateZeroed<int32_t>(static_cast<std::size_t>(w));
    if (!m_shift || !m_sources) return false;  // out of memory
    // The column's shift, the same for every row; the row is added per pixel so that the
    // sum rounds exactly as sin(x k) Swing + y does.
    if (!m_shiftValid || m_shiftSwing != m_nSwing || m_shiftFrequency != m_nFrequency) {
        const double k = m_nFrequency / 20.0 * 3.1415926 / w;
        for (int x = 0; x < w; ++x) m_shift[x] = std::sin(x * k) * m_nSwing;
        m_shiftSwing = m_nSwing;
        m_shiftFrequency = m_nFrequency;
        m_shiftValid = true;
    }
    const VectorPath path = vectorPath();
    const std::size_t pixels = static_cast<std::size_t>(w) * h;
    for (int y = 0; y < h; ++y) {
#if defined(MORVANE_AVX2_PATH)
        if (path == VectorPath::Avx2)
            rowSourcesAvx2(m_shift.get(), w, h, y, m_sources.get());
        else
#endif
            rowSources(m_shift.get(), w, h, y, m_sources.get());
        // In place, pixel by pixel in order, as the rows always went.
        gatherPixels(src, pixels, m_sources.get(), static_cast<std::size_t>(w),
                     dst + 4 * static_cast<std::size_t>(y) * w, layout::kOpaqueBlack);
    }
    return true;
}

}  // namespace morvane
