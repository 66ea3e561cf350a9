// CoolBlue: a fixed cool look. Byte 0 doubles and byte 1 grows by half (each up to 255),
// byte 2 stays, and every pixel becomes opaque. No parameters.
#ifndef MORVANE_EFFECTS_MIXING_COOLBLUE_H
#define MORVANE_EFFECTS_MIXING_COOLBLUE_H

#include "framework/effect.h"

namespace morvane {

class CCoolBlue final : public Effect<CCoolBlue> {
public:
    CCoolBlue(int width, int height) : Effect(width, height) {}
    void render(const unsigned char* src, unsigned char* dst);
};

}  // namespace morvane

#endif
