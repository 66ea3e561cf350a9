// ColorDistance: every pixel becomes a grey that grows with its distance from a colour
// ("RedScale" against byte 0, "GreenScale" byte 1, "BlueScale" byte 2): the Euclidean
// distance times 0.7057, rounded, up to 255. Alpha is copied. Draws only for a block of its
// own id.
#ifndef MORVANE_EFFECTS_MIXING_COLORDISTANCEFILTER_H
#define MORVANE_EFFECTS_MIXING_COLORDISTANCEFILTER_H

#include <cstdint>

#include "framework/effect.h"

namespace morvane {

class CColorDistanceFilter final : public Effect<CColorDistanceFilter> {
public:
    CColorDistanceFilter(int width, int height) : Effect(width, height, {47, WithoutBlock::Skip}) {}
    static const ParamTable<CColorDistanceFilter>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // The grey of a squared distance given as a float sum of squares.
    static uint32_t greyOfSquaredDistance(float squared);

private:
    int m_nR = 44;
    int m_nG = 21;
    int m_nB = 89;
};

}  // namespace morvane

#endif
