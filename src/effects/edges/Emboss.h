// Emboss: each colour byte becomes |P - N + Hi| limited to Lo..255, with N the byte of the
// pixel below (the last row compares with the row above it), so edges stand out in relief
// from a flat level Hi. Parameters: 0 "Lowest" (floor, percent of 255), 1 "High" (flat
// level, percent of 255). The values are applied but never stored for the host: the
// reported defaults stay 0 and 50.
#ifndef MORVANE_EFFECTS_EDGES_EMBOSS_H
#define MORVANE_EFFECTS_EDGES_EMBOSS_H

#include "framework/effect.h"

namespace morvane {

class CEmboss final : public Effect<CEmboss> {
public:
    CEmboss(int width, int height) : Effect(width, height, {0, WithoutBlock::Zeros}) {}
    static const ParamTable<CEmboss>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

private:
    int m_lowest = 0;  // the frame's floor and flat level, 0..255
    int m_high = 0;
};

}  // namespace morvane

#endif
