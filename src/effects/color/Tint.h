// Tint: maps every pixel's luminance onto a ramp from a black colour to a white colour and
// mixes that with the source by "Amount" (0..100). The colours are given in 0..255 with R
// in byte 2; the luminance weights byte 0 as red (0.299). Alpha is copied.
#ifndef MORVANE_EFFECTS_COLOR_TINT_H
#define MORVANE_EFFECTS_COLOR_TINT_H

#include "morvane/plugin.h"

namespace morvane {

class CTint : public CBaseFilterProc {
public:
    CTint(int width, int height) : CBaseFilterProc(width, height) {}
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

private:
    // Colour components as fractions of 255, the amount as a fraction of 100.
    double m_dAmount = 0.32;
    double m_dWhiteR = 0.55;
    double m_dWhiteG = 0.79;
    double m_dWhiteB = 1.0;
    double m_dBlackR = 0.55;
    double m_dBlackG = 0.05;
    double m_dBlackB = 0.26;
};

}  // namespace morvane

#endif
