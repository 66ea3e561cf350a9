// CFishEye (effect 68, "Fisheye"): a bulge lens. Inside a disc of the given radius round
// the centre, each pixel shows the source pixel pulled toward the centre in proportion to
// its distance; outside the disc the frame passes through.
// Parameters: 0 "X", 1 "Y" (centre in percent of the frame), 2 "Radius" (pixels). The
// values of each frame are kept and reported back as the defaults.
#ifndef MORVANE_EFFECTS_GEOMETRY_FISHEYE_H
#define MORVANE_EFFECTS_GEOMETRY_FISHEYE_H

#include "morvane/plugin.h"

namespace morvane {

class CFishEye : public CBaseFilterProc {
public:
    CFishEye(int width, int height) : CBaseFilterProc(width, height) {}
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    int X = 50;
    int Y = 50;
    int Radius = 100;

private:
    void render(const unsigned char* src, unsigned char* dst, const _tagEffectParams* params);
};

}  // namespace morvane

#endif
