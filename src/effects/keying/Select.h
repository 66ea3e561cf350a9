// Select (id 67): a colour-range selection written into alpha. Each pixel's colour bytes,
// scaled to 0..1, are measured against a fixed centre (0.8, 0.8, 0.8) with half-widths 0.2;
// inside the range the selection falls off smoothly, and the inverted selection is merged
// with the source alpha by taking the larger. Colour bytes are copied. All settings are
// fixed by the constructor; no parameters.
#ifndef MORVANE_EFFECTS_KEYING_SELECT_H
#define MORVANE_EFFECTS_KEYING_SELECT_H

#include "framework/effect.h"

namespace morvane {

// One element of a float frame: colour components 0..2 (bytes 0..2 / 255) and the
// selection alpha.
struct _tagFloatRGBA {
    float c[4];
};

struct _tagTriplet {
    float v[3];
};

class CSelect final : public Effect<CSelect> {
public:
    CSelect(int width, int height) : Effect(width, height) {}

    // False for a shape or falloff without a selection (the frame shows the source).
    bool render(const unsigned char* src, unsigned char* dst);

    // Writes the alpha of each of the object's width x height elements of frame from its
    // distance to colour + offset, normalised by the half-widths, for the given shape
    // (0 box, 1 or 2 sphere) and falloff (0 hard, 1 quartic, 2 quadratic, 3 linear). Other
    // shapes or falloffs leave the alphas as they are.
    void SelRgb(_tagFloatRGBA* frame, _tagFloatRGBA colour, _tagTriplet halfWidths,
                _tagTriplet offset, int shape, int falloff);

private:
    // Fixed settings (nothing changes them after construction).
    float m_centre[3] = {0.8f, 0.8f, 0.8f};
    float m_halfWidth[3] = {0.2f, 0.2f, 0.2f};
    float m_offset[3] = {0.0f, 0.0f, 0.0f};
    int m_nShape = 1;
    int m_nFalloff = 1;
    int m_nInvert = 1;
    int m_nAlphaMode = 1;
};

}  // namespace morvane

#endif
