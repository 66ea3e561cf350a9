// Invert: the negative of every colour byte (255 - byte); alpha is copied. No parameters.
#ifndef MORVANE_EFFECTS_MIXING_INVERT_H
#define MORVANE_EFFECTS_MIXING_INVERT_H

#include "framework/effect.h"

namespace morvane {

class CInvert final : public Effect<CInvert> {
public:
    CInvert(int width, int height) : Effect(width, height) {}
    void render(const unsigned char* src, unsigned char* dst);
};

}  // namespace morvane

#endif
