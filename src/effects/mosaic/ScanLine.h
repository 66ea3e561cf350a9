// Scan lines (id 38): every row whose index is a multiple of 4 is copied from the source;
// every other row becomes 0 in all four bytes, alpha included. No parameters.
#ifndef MORVANE_EFFECTS_MOSAIC_SCANLINE_H
#define MORVANE_EFFECTS_MOSAIC_SCANLINE_H

#include "morvane/plugin.h"

namespace morvane {

class CScanLine : public CBaseFilterProc {
public:
    CScanLine(int width, int height) : CBaseFilterProc(width, height) {}
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;
};

}  // namespace morvane

#endif
