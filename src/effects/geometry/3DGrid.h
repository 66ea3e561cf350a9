// C3DGrid (effect 3, "3DGrid"): a raised grid over the picture. Every Size pixels a pair
// of lit and shaded lines runs across and down, brightening or darkening the colour by
// Depth.
#ifndef MORVANE_EFFECTS_GEOMETRY_3DGRID_H
#define MORVANE_EFFECTS_GEOMETRY_3DGRID_H

#include "framework/effect.h"

namespace morvane {

class C3DGrid final : public Effect<C3DGrid> {
public:
    C3DGrid(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {}

    static const ParamTable<C3DGrid>& parameters();
    bool render(const unsigned char* src, unsigned char* dst);

    int size() const { return m_nSize; }
    int depth() const { return m_nDepth; }

private:
    int m_nSize = 21;   // grid spacing in pixels (2 at least when drawn)
    int m_nDepth = 27;  // added to or taken from B, G and R on the grid lines
};

}  // namespace morvane

#endif
