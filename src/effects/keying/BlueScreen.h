// BlueScreen (id 40): keys out a fixed reference colour. Alpha grows with the squared
// distance of each pixel to (byte 0, byte 1, byte 2) = (0, 240, 0): 0 within half the
// reference distance, 255 beyond it, a linear ramp between. Colour bytes are copied.
// No parameters.
#ifndef MORVANE_EFFECTS_KEYING_BLUESCREEN_H
#define MORVANE_EFFECTS_KEYING_BLUESCREEN_H

#include "framework/effect.h"

namespace morvane {

class CBlueScreen final : public Effect<CBlueScreen> {
public:
    CBlueScreen(int width, int height) : Effect(width, height) {}
    void render(const unsigned char* src, unsigned char* dst);

    // Alpha of one pixel from its three colour bytes.
    static unsigned char keyAlpha(unsigned b0, unsigned b1, unsigned b2);
};

}  // namespace morvane

#endif
