// Two-level posterise: opaque black below a threshold found from the frame's histogram of
// grey = (B + G + 2R) >> 2, opaque white from it up. The threshold starts at 127 and moves
// to the midpoint of the mean grey levels below and above it until it settles. No
// parameters.
#ifndef MORVANE_EFFECTS_EDGES_TWOLAY_H
#define MORVANE_EFFECTS_EDGES_TWOLAY_H

#include <cstdint>

#include "morvane/plugin.h"

namespace morvane {

class CTwoLay : public CBaseFilterProc {
public:
    CTwoLay(int width, int height) : CBaseFilterProc(width, height) {}
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    // The threshold the iteration settles on for a histogram of 256 grey levels.
    static int settleThreshold(const uint32_t histogram[256]);
};

}  // namespace morvane

#endif
