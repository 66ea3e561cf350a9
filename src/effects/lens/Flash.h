// CFlash (effect 9, "Flash"): a round flash of light. Inside a disc round the centre the
// colour brightens toward white at the middle and darkens toward the rim; outside the disc
// the frame is opaque black. Alpha inside the disc is the source's.
// Parameters: 0 "X", 1 "Y" (centre in percent of the frame), 2 "Radius" (percent of the
// frame diagonal). The defaults reported are always the presets.
#ifndef MORVANE_EFFECTS_LENS_FLASH_H
#define MORVANE_EFFECTS_LENS_FLASH_H

#include "framework/effect.h"

namespace morvane {

class CFlash final : public Effect<CFlash> {
public:
    CFlash(int width, int height) : Effect(width, height, {0, WithoutBlock::Zeros}) {}
    static const ParamTable<CFlash>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Presets; the frames never change them.
    int X = 50;
    int Y = 50;
    int Radius = 80;

private:
    // The frame's values as the host gave them.
    double m_frameX = 0;
    double m_frameY = 0;
    double m_frameRadius = 0;
};

}  // namespace morvane

#endif
