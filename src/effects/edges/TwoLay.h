// Two-level posterise: opaque black below a threshold found from the frame's histogram of
// grey = (B + G + 2R) >> 2, opaque white from it up. The threshold starts at 127 and moves
// to the midpoint of the mean grey levels below and above it until it settles. No
// parameters.
#ifndef MORVANE_EFFECTS_EDGES_TWOLAY_H
#define MORVANE_EFFECTS_EDGES_TWOLAY_H

#include <cstdint>

#include "framework/effect.h"

namespace morvane {

class CTwoLay final : public Effect<CTwoLay> {
public:
    CTwoLay(int width, int height) : Effect(width, height) {}
    void render(const unsigned char* src, unsigned char* dst);

    // The threshold the iteration settles on for a histogram of 256 grey levels.
    static int settleThreshold(const uint32_t histogram[256]);
};

}  // namespace morvane

#endif
