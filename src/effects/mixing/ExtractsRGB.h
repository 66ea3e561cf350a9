// ExtractRGB: keeps the colour channels whose flag is on. With every flag off the frame is
// copied; otherwise the R flag carries byte 0 into byte 2, G keeps byte 1, the B flag carries
// byte 2 into byte 0, channels whose flag is off become 0, and alpha becomes 0.
#ifndef MORVANE_EFFECTS_MIXING_EXTRACTSRGB_H
#define MORVANE_EFFECTS_MIXING_EXTRACTSRGB_H

#include "framework/effect.h"

namespace morvane {

class CExtractsRGB final : public Effect<CExtractsRGB> {
public:
    CExtractsRGB(int width, int height) : Effect(width, height) {}
    static const ParamTable<CExtractsRGB>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

private:
    int m_nR = 0;
    int m_nG = 0;
    int m_nB = 0;
};

}  // namespace morvane

#endif
