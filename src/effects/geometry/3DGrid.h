// C3DGrid (effect 3, "3DGrid"): a raised grid over the picture. Every Size pixels a pair
// of lit and shaded lines runs across and down, brightening or darkening the colour by
// Depth.
#ifndef MORVANE_EFFECTS_GEOMETRY_3DGRID_H
#define MORVANE_EFFECTS_GEOMETRY_3DGRID_H

#include "morvane/plugin.h"

namespace morvane {

class C3DGrid : public CBaseFilterProc {
public:
    C3DGrid(int width, int height) : CBaseFilterProc(width, height) {}

    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    int size() const { return m_nSize; }
    int depth() const { return m_nDepth; }

private:
    int m_nSize = 21;   // grid spacing in pixels (2 at least when drawn)
    int m_nDepth = 27;  // added to or taken from B, G and R on the grid lines
};

}  // namespace morvane

#endif
