// CoolBlue: a fixed cool look. Byte 0 doubles and byte 1 grows by half (each up to 255),
// byte 2 stays, and every pixel becomes opaque. No parameters.
#ifndef MORVANE_EFFECTS_MIXING_COOLBLUE_H
#define MORVANE_EFFECTS_MIXING_COOLBLUE_H

#include "morvane/plugin.h"

namespace morvane {

class CCoolBlue : public CBaseFilterProc {
public:
    CCoolBlue(int width, int height) : CBaseFilterProc(width, height) {}
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;
};

}  // namespace morvane

#endif
