// CFlippoFilter (effect 13, "Flip"): mirrors the frame left to right (X), top to bottom (Y),
// both (a half turn) or neither (a copy).
#ifndef MORVANE_EFFECTS_GEOMETRY_FLIPPOFILTER_H
#define MORVANE_EFFECTS_GEOMETRY_FLIPPOFILTER_H

#include "framework/effect.h"

namespace morvane {

class CFlippoFilter final : public Effect<CFlippoFilter> {
public:
    CFlippoFilter(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {}

    static const ParamTable<CFlippoFilter>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    int x() const { return m_nX; }
    int y() const { return m_nY; }

private:
    int m_nX = 1;
    int m_nY = 1;
};

}  // namespace morvane

#endif
