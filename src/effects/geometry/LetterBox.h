// CLetterBox (effect 18, "LetterBox"): opaque black bars over the top and bottom of the
// frame, each a fraction of half the height.
#ifndef MORVANE_EFFECTS_GEOMETRY_LETTERBOX_H
#define MORVANE_EFFECTS_GEOMETRY_LETTERBOX_H

#include "framework/effect.h"

namespace morvane {

class CLetterBox final : public Effect<CLetterBox> {
public:
    CLetterBox(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {}

    static const ParamTable<CLetterBox>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    double borderWidth() const { return m_dBorderWidth; }

private:
    double m_dBorderWidth = 0.4;  // fraction of half the height
};

}  // namespace morvane

#endif
