// CDoubleFisheye (effect 70, "DoubleFisheye"): two half-disc bulge lenses, one centred on
// the left edge and one on the right edge, both on the middle row; elsewhere the frame
// passes through.
// Parameter: 0 "Size" (lens radius in percent of half the width). The value of each frame
// is kept and reported back as the default.
#ifndef MORVANE_EFFECTS_LENS_DOUBLEFISHEYE_H
#define MORVANE_EFFECTS_LENS_DOUBLEFISHEYE_H

#include "morvane/plugin.h"

namespace morvane {

class CDoubleFisheye : public CBaseFilterProc {
public:
    CDoubleFisheye(int width, int height) : CBaseFilterProc(width, height) {}
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    int Size = 50;

private:
    void render(const unsigned char* src, unsigned char* dst, const _tagEffectParams* params);
};

}  // namespace morvane

#endif
