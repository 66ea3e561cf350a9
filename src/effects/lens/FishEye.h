// CFishEye (effect 68, "Fisheye"): a bulge lens. Inside a disc of the given radius round
// the centre, each pixel shows the source pixel pulled toward the centre in proportion to
// its distance; outside the disc the frame passes through.
// Parameters: 0 "X", 1 "Y" (centre in percent of the frame), 2 "Radius" (pixels). The
// values of each frame are kept and reported back as the defaults.
#ifndef MORVANE_EFFECTS_LENS_FISHEYE_H
#define MORVANE_EFFECTS_LENS_FISHEYE_H

#include "framework/effect.h"

namespace morvane {

class CFishEye final : public Effect<CFishEye> {
public:
    CFishEye(int width, int height) : Effect(width, height, {0, WithoutBlock::Zeros}) {}
    static const ParamTable<CFishEye>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    int X = 50;
    int Y = 50;
    int Radius = 100;
};

}  // namespace morvane

#endif
