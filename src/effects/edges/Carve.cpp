#include "effects/edges/Carve.h"

#include "effects/edges/relief.h"

namespace morvane {

const ParamTable<CCarve>& CCarve::parameters() {
    static const ParamTable<CCarve> table = {
        {{L"Lowest", MORVANE_PARAM_INT, 0, 20, 100},
         [](CCarve& c, double v) { c.m_lowest = reliefLevel(v); }},
        {{L"High", MORVANE_PARAM_INT, 0, 50, 100},
         [](CCarve& c, double v) { c.m_high = reliefLevel(v); }},
    };
    return table;
}

void CCarve::render(const unsigned char* src, unsigned char* dst) {
    renderRelief(src, dst, m_nWidth, m_nHeight, m_lowest, m_high, false);
}

}  // namespace morvane
