// Saturation: moves every colour away from or towards its grey. "Saturation" s (0..100)
// sets the factor k = 8 s / 100: 12.5 leaves colours as they are, 0 gives the grey, the
// default 50 multiplies the distance from grey by four. Byte 2 is red for the grey
// (16.16 weights 19595 R, 38470 G, 7471 B). Alpha is copied.
#ifndef MORVANE_EFFECTS_COLOR_SATURATION_H
#define MORVANE_EFFECTS_COLOR_SATURATION_H

#include "morvane/plugin.h"

namespace morvane {

class CSaturation : public CBaseFilterProc {
public:
    CSaturation(int width, int height) : CBaseFilterProc(width, height) {}
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

private:
    double m_dSaturation = 0.5;  // the value last applied, / 100
};

}  // namespace morvane

#endif
