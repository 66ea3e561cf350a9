// Emboss: each colour byte becomes |P - N + Hi| limited to Lo..255, with N the byte of the
// pixel below (the last row compares with the row above it), so edges stand out in relief
// from a flat level Hi. Parameters: 0 "Lowest" (floor, percent of 255), 1 "High" (flat
// level, percent of 255). The values are applied but never stored: the reported defaults
// stay 0 and 50.
#ifndef MORVANE_EFFECTS_EDGES_EMBOSS_H
#define MORVANE_EFFECTS_EDGES_EMBOSS_H

#include "morvane/plugin.h"

namespace morvane {

class CEmboss : public CBaseFilterProc {
public:
    CEmboss(int width, int height) : CBaseFilterProc(width, height) {}
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

private:
    int m_nLowest = 0;
    int m_nHigh = 50;
};

}  // namespace morvane

#endif
