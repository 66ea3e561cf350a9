// Tint: maps every pixel's luminance onto a ramp from a black colour to a white colour and
// mixes that with the source by "Amount" (0..100). The colours are given in 0..255 with R
// in byte 2; the luminance weights byte 0 as red (0.299). Alpha is copied.
#ifndef MORVANE_EFFECTS_MIXING_TINT_H
#define MORVANE_EFFECTS_MIXING_TINT_H

#include <cstddef>

#include "framework/effect.h"

namespace morvane {

// A frame's tint settings in single precision: black and white - black per channel, the
// amount and 1 - amount.
struct TintColours {
    float blackR, blackG, blackB;
    float spanR, spanG, spanB;
    float amount, keep;
};

// The per-pixel tint of count pixels, four at a time where the processor allows, and the
// same one pixel at a time (the reference of the tests); both give the same bytes.
void tintPixels(const unsigned char* src, unsigned char* dst, std::size_t count,
                const TintColours& c);
void tintPixelsScalar(const unsigned char* src, unsigned char* dst, std::size_t count,
                      const TintColours& c);

class CTint final : public Effect<CTint> {
public:
    CTint(int width, int height) : Effect(width, height) {}
    static const ParamTable<CTint>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

private:
    // Colour components as fractions of 255, the amount as a fraction of 100.
    double m_dAmount = 0.32;
    double m_dWhiteR = 0.55;
    double m_dWhiteG = 0.79;
    double m_dWhiteB = 1.0;
    double m_dBlackR = 0.55;
    double m_dBlackG = 0.05;
    double m_dBlackB = 0.26;
};

}  // namespace morvane

#endif
