// ExtractRGB: keeps the colour channels whose flag is on. With every flag off the frame is
// copied; otherwise the R flag carries byte 0 into byte 2, G keeps byte 1, the B flag carries
// byte 2 into byte 0, channels whose flag is off become 0, and alpha becomes 0.
#ifndef MORVANE_EFFECTS_MIXING_EXTRACTSRGB_H
#define MORVANE_EFFECTS_MIXING_EXTRACTSRGB_H

#include "morvane/plugin.h"

namespace morvane {

class CExtractsRGB : public CBaseFilterProc {
public:
    CExtractsRGB(int width, int height) : CBaseFilterProc(width, height) {}
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

private:
    int m_nR = 0;
    int m_nG = 0;
    int m_nB = 0;
};

}  // namespace morvane

#endif
