// CFlippoFilter (effect 13, "Flip"): mirrors the frame left to right (X), top to bottom (Y),
// both (a half turn) or neither (a copy).
#ifndef MORVANE_EFFECTS_GEOMETRY_FLIPPOFILTER_H
#define MORVANE_EFFECTS_GEOMETRY_FLIPPOFILTER_H

#include "morvane/plugin.h"

namespace morvane {

class CFlippoFilter : public CBaseFilterProc {
public:
    CFlippoFilter(int width, int height) : CBaseFilterProc(width, height) {}

    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    int x() const { return m_nX; }
    int y() const { return m_nY; }

private:
    int m_nX = 1;
    int m_nY = 1;
};

}  // namespace morvane

#endif
