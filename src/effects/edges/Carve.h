// Carve: the relief of the emboss effect taken against the pixel above (row 0 compares
// with the row below it). Parameters: 0 "Lowest" (floor, percent of 255), 1 "High" (flat
// level, percent of 255). The values are applied but never stored: the reported defaults
// stay 20 and 50.
#ifndef MORVANE_EFFECTS_EDGES_CARVE_H
#define MORVANE_EFFECTS_EDGES_CARVE_H

#include "morvane/plugin.h"

namespace morvane {

class CCarve : public CBaseFilterProc {
public:
    CCarve(int width, int height) : CBaseFilterProc(width, height) {}
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

private:
    int m_nLowest = 20;
    int m_nHigh = 50;
};

}  // namespace morvane

#endif
