// BWFilter: every pixel becomes the plain mean of its three colour bytes. No parameters;
// alpha is copied.
#ifndef MORVANE_EFFECTS_MIXING_BWFILTER_H
#define MORVANE_EFFECTS_MIXING_BWFILTER_H

#include "morvane/plugin.h"

namespace morvane {

class CBWFilter : public CBaseFilterProc {
public:
    CBWFilter(int width, int height) : CBaseFilterProc(width, height) {}
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;
};

}  // namespace morvane

#endif
