// TransParencyFilter: raises every pixel's alpha to at least "Transparency" x 255 (its low
// 8 bits), colours copied. The factory has no id for it.
#ifndef MORVANE_EFFECTS_MIXING_TRANSPARENCYFILTER_H
#define MORVANE_EFFECTS_MIXING_TRANSPARENCYFILTER_H

#include "morvane/plugin.h"

namespace morvane {

class CTransParencyFilter : public CBaseFilterProc {
public:
    CTransParencyFilter(int width, int height) : CBaseFilterProc(width, height) {}
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

private:
    double m_dTransparency = 0;
};

}  // namespace morvane

#endif
