// CXFadeFilter (effect 56): a cross-fade stage. It weighs the frame by Fader and by
// 1 - Fader and adds the two; with the single input frame it is given, the weights sum to
// 255/256 of every byte whatever Fader is.
#ifndef MORVANE_EFFECTS_GEOMETRY_XFADEFILTER_H
#define MORVANE_EFFECTS_GEOMETRY_XFADEFILTER_H

#include "framework/effect.h"

namespace morvane {

class CXFadeFilter final : public Effect<CXFadeFilter> {
public:
    CXFadeFilter(int width, int height) : Effect(width, height, {56, WithoutBlock::Skip}) {}

    static const ParamTable<CXFadeFilter>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    double fader() const { return m_dFader; }

private:
    double m_dFader = 0.8;
};

}  // namespace morvane

#endif
