// SlopSat (id 43): a slope per colour byte (byte 2 red, byte 0 blue) followed by a
// saturation factor that moves each byte away from or toward the pixel's luma. All four
// at 255 leave the frame unchanged; saturation 0 turns it grey. Alpha is kept.
#ifndef MORVANE_EFFECTS_TONE_SLOPSAT_H
#define MORVANE_EFFECTS_TONE_SLOPSAT_H

#include "framework/effect.h"

namespace morvane {

class CSlopSat final : public Effect<CSlopSat> {
public:
    CSlopSat(int width, int height);

    static const ParamTable<CSlopSat>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Rebuilds the four tables from the stored slopes.
    void UpdataTable();

    const unsigned char* redTable() const { return m_red; }
    const unsigned char* greenTable() const { return m_green; }
    const unsigned char* blueTable() const { return m_blue; }
    const unsigned char* alphaTable() const { return m_alpha; }

private:
    double m_dSlopeR = 1.0;
    double m_dSlopeG = 1.0;
    double m_dSlopeB = 1.0;
    double m_dSaturation = 1.0;
    unsigned char m_red[256];
    unsigned char m_green[256];
    unsigned char m_blue[256];
    unsigned char m_alpha[256];  // the identity: alpha passes unchanged
};

}  // namespace morvane

#endif
