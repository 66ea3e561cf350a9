#include "effects/water/WaterRipple.h"

#include "framework/params.h"

namespace morvane {

const ParamTable<CWaterRipple>& CWaterRipple::parameters() {
    static const ParamTable<CWaterRipple> table = {
        param<&CWaterRipple::m_nLevel>(L"Level", MORVANE_PARAM_INT, 0, 71, 100, Reports::Current),
        param<&CWaterRipple::m_dropHeight>(L"Height", MORVANE_PARAM_INT, 0, 349, 1000,
                                           Reports::Current),
    };
    return table;
}

int CWaterRipple::multiplier() const {
    const float f = widthScale();
    return f < 2.0f ? 1 : toInt(static_cast<double>(f));
}

void CWaterRipple::WarpBlob(int64_t x, int64_t y, int radius, int height, int page) {
    const int64_t r = scaledRadius(radius);
    if (placeInFrame(x, y, r)) m_surface.addWarpBlob(x, y, r, height, page);
}

void CWaterRipple::WaterDrop(int64_t x, int64_t y) {
    WarpBlob(x, y, m_nLevel, m_dropHeight, m_surface.selector);
}

void CWaterRipple::WaterUpData() {
    const int page = m_surface.selector;
    // The factory's sizes are at least 1x1.
    const int64_t x = water::nextState(m_surface.state) % static_cast<uint32_t>(m_nWidth);
    const int64_t y = water::nextState(m_surface.state) % static_cast<uint32_t>(m_nHeight);
    WarpBlob(x, y, m_nLevel, m_dropHeight, page);
    drawAndStep(page, m_damping);
}

}  // namespace morvane
