// CFlash (effect 9, "Flash"): a round flash of light. Inside a disc round the centre the
// colour brightens toward white at the middle and darkens toward the rim; outside the disc
// the frame is opaque black. Alpha inside the disc is the source's.
// Parameters: 0 "X", 1 "Y" (centre in percent of the frame), 2 "Radius" (percent of the
// frame diagonal). The defaults reported are always the presets.
#ifndef MORVANE_EFFECTS_LENS_FLASH_H
#define MORVANE_EFFECTS_LENS_FLASH_H

#include "morvane/plugin.h"

namespace morvane {

class CFlash : public CBaseFilterProc {
public:
    CFlash(int width, int height) : CBaseFilterProc(width, height) {}
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    // Presets; the frames never change them.
    int X = 50;
    int Y = 50;
    int Radius = 80;

private:
    void render(const unsigned char* src, unsigned char* dst, const _tagEffectParams* params);
};

}  // namespace morvane

#endif
