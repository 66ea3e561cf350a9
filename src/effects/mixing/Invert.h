// Invert: the negative of every colour byte (255 - byte); alpha is copied. No parameters.
#ifndef MORVANE_EFFECTS_MIXING_INVERT_H
#define MORVANE_EFFECTS_MIXING_INVERT_H

#include "morvane/plugin.h"

namespace morvane {

class CInvert : public CBaseFilterProc {
public:
    CInvert(int width, int height) : CBaseFilterProc(width, height) {}
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;
};

}  // namespace morvane

#endif
