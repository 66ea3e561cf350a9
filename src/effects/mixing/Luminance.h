// Luminance: every pixel becomes its weighted grey, (30 byte 0 + 59 byte 1 + 11 byte 2) / 100
// with byte 0 weighted as red. No parameters; alpha is copied.
#ifndef MORVANE_EFFECTS_MIXING_LUMINANCE_H
#define MORVANE_EFFECTS_MIXING_LUMINANCE_H

#include "framework/effect.h"

namespace morvane {

class CLuminance final : public Effect<CLuminance> {
public:
    CLuminance(int width, int height) : Effect(width, height) {}
    void render(const unsigned char* src, unsigned char* dst);
};

}  // namespace morvane

#endif
