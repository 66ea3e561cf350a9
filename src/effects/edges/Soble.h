// Sobel edges: each colour byte of an interior pixel becomes the strength of the gradient
// around it, min(255, |gX| + |gY|), with the source alpha; the one-pixel border is cleared
// to 0 in all four bytes. No parameters.
#ifndef MORVANE_EFFECTS_EDGES_SOBLE_H
#define MORVANE_EFFECTS_EDGES_SOBLE_H

#include "framework/effect.h"

namespace morvane {

class CSoble final : public Effect<CSoble> {
public:
    CSoble(int width, int height) : Effect(width, height) {}
    void render(const unsigned char* src, unsigned char* dst);
};

}  // namespace morvane

#endif
