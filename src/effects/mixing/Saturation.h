// Saturation: moves every colour away from or towards its grey. "Saturation" s (0..100)
// sets the factor k = 8 s / 100: 12.5 leaves colours as they are, 0 gives the grey, the
// default 50 multiplies the distance from grey by four. Byte 2 is red for the grey
// (16.16 weights 19595 R, 38470 G, 7471 B). Alpha is copied.
#ifndef MORVANE_EFFECTS_MIXING_SATURATION_H
#define MORVANE_EFFECTS_MIXING_SATURATION_H

#include <cstddef>

#include "framework/effect.h"

namespace morvane {

// 16.16 weights of the grey: R (byte 2), G, B (byte 0).
struct SaturationWeights {
    int r, g, b;
};

// The per-pixel saturation of count pixels for factor k, four at a time where the
// processor allows, and the same one pixel at a time (the reference of the tests); both
// give the same bytes.
void saturatePixels(const unsigned char* src, unsigned char* dst, std::size_t count, double k,
                    SaturationWeights w);
void saturatePixelsScalar(const unsigned char* src, unsigned char* dst, std::size_t count, double k,
                          SaturationWeights w);

class CSaturation final : public Effect<CSaturation> {
public:
    CSaturation(int width, int height) : Effect(width, height) {}
    static const ParamTable<CSaturation>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

private:
    double m_dSaturation = 0.5;  // the value last applied, / 100
};

}  // namespace morvane

#endif
