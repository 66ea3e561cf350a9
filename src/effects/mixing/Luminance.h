// Luminance: every pixel becomes its weighted grey, (30 byte 0 + 59 byte 1 + 11 byte 2) / 100
// with byte 0 weighted as red. No parameters; alpha is copied.
#ifndef MORVANE_EFFECTS_MIXING_LUMINANCE_H
#define MORVANE_EFFECTS_MIXING_LUMINANCE_H

#include "morvane/plugin.h"

namespace morvane {

class CLuminance : public CBaseFilterProc {
public:
    CLuminance(int width, int height) : CBaseFilterProc(width, height) {}
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;
};

}  // namespace morvane

#endif
