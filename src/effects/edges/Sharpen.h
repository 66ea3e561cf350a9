// Sharpen: each colour byte gains f times the 2 x 2 difference between its row pair,
// P(x, y) + P(x+1, y) - P(x, y+1) - P(x+1, y+1), with f the parameter / 100, limited to
// 0..255. The last row and column have no 2 x 2 block and keep their values; alpha is
// copied. Parameter: 0 "Lowest" (strength in percent; reported default always 128).
#ifndef MORVANE_EFFECTS_EDGES_SHARPEN_H
#define MORVANE_EFFECTS_EDGES_SHARPEN_H

#include <cstdint>

#include "morvane/plugin.h"

namespace morvane {

class CSharpen : public CBaseFilterProc {
public:
    CSharpen(int width, int height) : CBaseFilterProc(width, height) {}
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

private:
    // How the rows run for a strength f (see planFor).
    struct Plan {
        double f = 0.0;
        bool integer = false;  // the integer lanes give every byte of the double formula
        int16_t mul = 0, add = 0;
        int shift = 0;
    };
    static Plan planFor(double f);

    int m_nLowest = 128;  // reported only; never changed
    Plan m_plan;
    bool m_planned = false;
};

}  // namespace morvane

#endif
