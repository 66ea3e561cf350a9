// CPlasmaFilter (effect 50, no catalogue record): replaces the picture with a palette
// plasma, the sum of four sine waves, two running along each row and two down the frame;
// two of the wave phases advance every frame. The source is never read and every pixel's
// alpha byte is 0. No parameters.
#ifndef MORVANE_EFFECTS_TEXTURE_PLASMAFILTER_H
#define MORVANE_EFFECTS_TEXTURE_PLASMAFILTER_H

#include <cstdint>

#include "framework/effect.h"

namespace morvane {

class CPlasmaFilter final : public Effect<CPlasmaFilter> {
public:
    CPlasmaFilter(int width, int height);
    void render(const unsigned char* src, unsigned char* dst);

    // Rebuilds the sizes, the sine table, the palette and the wave steps (every frame).
    void Init();
    // Palette entry index as R << 16 | G << 8 | B.
    uint32_t Palette2RGB(int index) const;

    // Sine table entry i (0..511) and phase i (0..3), for tests.
    int sine(int i) const { return m_sine[i & 511]; }
    uint16_t phase(int i) const { return m_phase[i & 3]; }

private:
    // Sizes as Init stores them. The row pitch is an int: 16 bits would wrap from 8192
    // pixels on.
    int m_width = 0;
    int m_height = 0;
    unsigned char m_bitsPerPixel = 32;
    int m_pitch = 0;
    int m_frameBytes = 0;
    // p1..p4; only p1 and p3 move.
    uint16_t m_phase[4] = {0, 0, 0, 0};
    int m_sine[512];
    unsigned char m_palette[256][3];  // R, G, B
    // Wave steps as factor x step: along a row, per row, per frame.
    double m_factor[3][2];
    double m_step[3][2];
};

}  // namespace morvane

#endif
