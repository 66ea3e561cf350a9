// CNosyncFilter (effect 32, "Nosync"): a picture whose sync has slipped. The frame is cut
// at a fraction of its width (or, with IsLevelCut, of its height) and the two sides roll
// past each other in opposite directions.
#ifndef MORVANE_EFFECTS_GEOMETRY_NOSYNCFILTER_H
#define MORVANE_EFFECTS_GEOMETRY_NOSYNCFILTER_H

#include "framework/effect.h"

namespace morvane {

class CNosyncFilter final : public Effect<CNosyncFilter> {
public:
    CNosyncFilter(int width, int height) : Effect(width, height, {32, WithoutBlock::Skip}) {}

    static const ParamTable<CNosyncFilter>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    double hSync() const { return m_dHSync; }
    unsigned char isLevelCut() const { return m_bIsLevelCut; }

private:
    double m_dHSync = 0.5;  // fraction of the width or height
    unsigned char m_bIsLevelCut = 0;
};

}  // namespace morvane

#endif
