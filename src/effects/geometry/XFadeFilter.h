// CXFadeFilter (effect 56): a cross-fade stage. It weighs the frame by Fader and by
// 1 - Fader and adds the two; with the single input frame it is given, the weights sum to
// 255/256 of every byte whatever Fader is.
#ifndef MORVANE_EFFECTS_GEOMETRY_XFADEFILTER_H
#define MORVANE_EFFECTS_GEOMETRY_XFADEFILTER_H

#include "morvane/plugin.h"

namespace morvane {

class CXFadeFilter : public CBaseFilterProc {
public:
    CXFadeFilter(int width, int height) : CBaseFilterProc(width, height) {}

    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    double fader() const { return m_dFader; }

private:
    double m_dFader = 0.8;
};

}  // namespace morvane

#endif
