// Carve: the relief of the emboss effect taken against the pixel above (row 0 compares
// with the row below it). Parameters: 0 "Lowest" (floor, percent of 255), 1 "High" (flat
// level, percent of 255). The values are applied but never stored for the host: the
// reported defaults stay 20 and 50.
#ifndef MORVANE_EFFECTS_EDGES_CARVE_H
#define MORVANE_EFFECTS_EDGES_CARVE_H

#include "framework/effect.h"

namespace morvane {

class CCarve final : public Effect<CCarve> {
public:
    CCarve(int width, int height) : Effect(width, height, {0, WithoutBlock::Zeros}) {}
    static const ParamTable<CCarve>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

private:
    int m_lowest = 0;  // the frame's floor and flat level, 0..255
    int m_high = 0;
};

}  // namespace morvane

#endif
