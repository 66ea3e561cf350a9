// CLissajousFilter (effect 53): the frame with a white Lissajous figure drawn over it; the
// two ratios set how many turns the figure makes across and down.
#ifndef MORVANE_EFFECTS_GEOMETRY_LISSAJOUSFILTER_H
#define MORVANE_EFFECTS_GEOMETRY_LISSAJOUSFILTER_H

#include "framework/effect.h"

namespace morvane {

class CLissajousFilter final : public Effect<CLissajousFilter> {
public:
    CLissajousFilter(int width, int height) : Effect(width, height, {53, WithoutBlock::Skip}) {}

    static const ParamTable<CLissajousFilter>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    double ratioX() const { return m_dRatioX; }
    double ratioY() const { return m_dRatioY; }

private:
    double m_dRatioX = 0.5;
    double m_dRatioY = 0.5;
};

}  // namespace morvane

#endif
