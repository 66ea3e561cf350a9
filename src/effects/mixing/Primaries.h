// Primaries: each colour byte becomes 0 or 255 against a threshold drawn from the pixel's
// own bytes and "Factor" (1..32): the larger the factor, the closer the threshold to 127.
// Alpha is copied.
#ifndef MORVANE_EFFECTS_MIXING_PRIMARIES_H
#define MORVANE_EFFECTS_MIXING_PRIMARIES_H

#include <cstdint>

#include "framework/effect.h"

namespace morvane {

class CPrimaries final : public Effect<CPrimaries> {
public:
    CPrimaries(int width, int height) : Effect(width, height) {}
    static const ParamTable<CPrimaries>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Threshold of a pixel whose three colour bytes sum to sum (0..765) at factor f
    // (1..32): (sum + f^2 127) / (f + 2)^2 while f + 2 < 33, else 127.
    struct Threshold {
        explicit Threshold(int factor);
        uint32_t operator()(uint32_t sum) const {
            if (m_fixed) return 127u;
            return (m_quotient + (((sum + m_remainder) * m_mul) >> m_shift)) & 0xFFu;
        }

    private:
        bool m_fixed;
        uint32_t m_quotient, m_remainder, m_mul, m_shift;
    };

private:
    double m_dFactor = 10.0;
};

}  // namespace morvane

#endif
