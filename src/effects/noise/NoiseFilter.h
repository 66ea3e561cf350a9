// Noise (id 51): the frame with random pixels scattered over it. trunc(width x height x
// density) pixels are drawn (a pixel may be hit more than once); each becomes a random
// colour, or a random grey, with alpha 255. Everything else is the source.
// Parameters: 0 "NoiseDency" (percent of the frame, 0..100; default 3), 1 "FillWithColor"
// (switch: colour or grey; default 1). Both report the value last applied.
#ifndef MORVANE_EFFECTS_NOISE_NOISEFILTER_H
#define MORVANE_EFFECTS_NOISE_NOISEFILTER_H

#include "framework/effect.h"

namespace morvane {

class CNoiseFilter final : public Effect<CNoiseFilter> {
public:
    // Draws nothing unless src, dst and params are given and params names id 51.
    CNoiseFilter(int width, int height) : Effect(width, height, {51, WithoutBlock::Skip}) {}

    static const ParamTable<CNoiseFilter>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    double density() const { return m_dDensity; }
    int fillWithColor() const { return m_nFillWithColor; }

private:
    double m_dDensity = 0.03;  // fraction of the frame, 0..1
    int m_nFillWithColor = 1;
};

}  // namespace morvane

#endif
