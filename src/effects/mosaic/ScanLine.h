// Scan lines (id 38): every row whose index is a multiple of 4 is copied from the source;
// every other row becomes 0 in all four bytes, alpha included. No parameters.
#ifndef MORVANE_EFFECTS_MOSAIC_SCANLINE_H
#define MORVANE_EFFECTS_MOSAIC_SCANLINE_H

#include "framework/effect.h"

namespace morvane {

class CScanLine final : public Effect<CScanLine> {
public:
    CScanLine(int width, int height) : Effect(width, height) {}
    void render(const unsigned char* src, unsigned char* dst);
};

}  // namespace morvane

#endif
