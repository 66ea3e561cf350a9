// Gamma (id 27): one power-curve table for bytes 0, 1 and 2 that keeps 0 and 255 fixed;
// host value 50 (gamma 1) leaves the frame unchanged, larger values brighten the mid
// tones, smaller ones darken them. Alpha is kept.
#ifndef MORVANE_EFFECTS_TONE_GAMMA_H
#define MORVANE_EFFECTS_TONE_GAMMA_H

#include "framework/effect.h"

namespace morvane {

class CGamma final : public Effect<CGamma> {
public:
    CGamma(int width, int height);

    static const ParamTable<CGamma>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Rebuilds the table from the stored gamma.
    void UpdataTable();

    double gamma() const { return m_dGamma; }
    const unsigned char* table() const { return m_table; }

    // The gamma a host value gives: value / 50, with values the curve cannot take mended.
    static double gammaForValue(double value);

private:
    // Host value / 50. Constructed at gamma 1, host value 50, the value it reports.
    double m_dGamma = 1.0;
    unsigned char m_table[256];
};

}  // namespace morvane

#endif
