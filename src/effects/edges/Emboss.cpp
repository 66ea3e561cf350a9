#include "effects/edges/Emboss.h"

#include "effects/edges/relief.h"

namespace morvane {

const ParamTable<CEmboss>& CEmboss::parameters() {
    static const ParamTable<CEmboss> table = {
        {{L"Lowest", MORVANE_PARAM_INT, 0, 0, 100},
         [](CEmboss& c, double v) { c.m_lowest = reliefLevel(v); }},
        {{L"High", MORVANE_PARAM_INT, 0, 50, 100},
         [](CEmboss& c, double v) { c.m_high = reliefLevel(v); }},
    };
    return table;
}

void CEmboss::render(const unsigned char* src, unsigned char* dst) {
    renderRelief(src, dst, m_nWidth, m_nHeight, m_lowest, m_high, true);
}

}  // namespace morvane
