// TransParencyFilter: raises every pixel's alpha to at least "Transparency" x 255 (its low
// 8 bits), colours copied. The factory has no id for it.
#ifndef MORVANE_EFFECTS_MIXING_TRANSPARENCYFILTER_H
#define MORVANE_EFFECTS_MIXING_TRANSPARENCYFILTER_H

#include "framework/effect.h"

namespace morvane {

class CTransParencyFilter final : public Effect<CTransParencyFilter> {
public:
    CTransParencyFilter(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {}
    static const ParamTable<CTransParencyFilter>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

private:
    double m_dTransparency = 0;
};

}  // namespace morvane

#endif
