// Two copies of the frame's centre strip, side by side, grow in from the left edge, hold,
// then shrink out towards the right edge.
// No parameters; driven through DoEffectEx with the frame index and the clip length.
#ifndef MORVANE_EFFECTS_TIME_TWOSPLITMOVEFILTER_H
#define MORVANE_EFFECTS_TIME_TWOSPLITMOVEFILTER_H

#include "framework/effect.h"

namespace morvane {

class CTwoSplitMoveFilter final : public Transition<CTwoSplitMoveFilter> {
public:
    using Transition::Transition;
    void render(const unsigned char* src, unsigned char* dst, long frameIndex, long frameCount);
};

}  // namespace morvane

#endif
