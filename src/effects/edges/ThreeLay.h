// Three-level posterise: the darkest 40 percent of the frame's grey levels become opaque
// black, the next 40 percent mid grey (128) and the rest opaque white, by the histogram of
// grey = (B + G + 2R) >> 2. No parameters.
#ifndef MORVANE_EFFECTS_EDGES_THREELAY_H
#define MORVANE_EFFECTS_EDGES_THREELAY_H

#include "framework/effect.h"

namespace morvane {

class CThreeLay final : public Effect<CThreeLay> {
public:
    CThreeLay(int width, int height) : Effect(width, height) {}
    void render(const unsigned char* src, unsigned char* dst);
};

}  // namespace morvane

#endif
