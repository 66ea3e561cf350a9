// CDoubleFisheye (effect 70, "DoubleFisheye"): two half-disc bulge lenses, one centred on
// the left edge and one on the right edge, both on the middle row; elsewhere the frame
// passes through.
// Parameter: 0 "Size" (lens radius in percent of half the width). The value of each frame
// is kept and reported back as the default.
#ifndef MORVANE_EFFECTS_LENS_DOUBLEFISHEYE_H
#define MORVANE_EFFECTS_LENS_DOUBLEFISHEYE_H

#include "framework/effect.h"

namespace morvane {

class CDoubleFisheye final : public Effect<CDoubleFisheye> {
public:
    CDoubleFisheye(int width, int height) : Effect(width, height, {0, WithoutBlock::Zeros}) {}
    static const ParamTable<CDoubleFisheye>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    int Size = 50;
};

}  // namespace morvane

#endif
