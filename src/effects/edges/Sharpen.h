// Sharpen: each colour byte gains f times the 2 x 2 difference between its row pair,
// P(x, y) + P(x+1, y) - P(x, y+1) - P(x+1, y+1), with f the parameter / 100, limited to
// 0..255. The last row and column have no 2 x 2 block and keep their values; alpha is
// copied. Parameter: 0 "Lowest" (strength in percent; the reported default stays 128).
#ifndef MORVANE_EFFECTS_EDGES_SHARPEN_H
#define MORVANE_EFFECTS_EDGES_SHARPEN_H

#include <cstdint>

#include "framework/effect.h"

namespace morvane {

class CSharpen final : public Effect<CSharpen> {
public:
    CSharpen(int width, int height) : Effect(width, height, {0, WithoutBlock::Zeros}) {}
    static const ParamTable<CSharpen>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

private:
    // How the rows run for a strength f (see planFor).
    struct Plan {
        double f = 0.0;
        bool integer = false;  // the integer lanes give every byte of the double formula
        int16_t mul = 0, add = 0;
        int shift = 0;
    };
    static Plan planFor(double f);

    double m_strength = 0.0;  // the frame's f: host value / 100
    Plan m_plan;
    bool m_planned = false;
};

}  // namespace morvane

#endif
