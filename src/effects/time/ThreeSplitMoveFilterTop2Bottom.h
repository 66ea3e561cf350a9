// Three copies of the frame's centre band of rows, stacked, grow in from the bottom edge,
// hold, then shrink out towards the top edge.
// No parameters; driven through DoEffectEx with the frame index and the clip length.
#ifndef MORVANE_EFFECTS_TIME_THREESPLITMOVEFILTERTOP2BOTTOM_H
#define MORVANE_EFFECTS_TIME_THREESPLITMOVEFILTERTOP2BOTTOM_H

#include "framework/effect.h"

namespace morvane {

class CThreeSplitMoveFilterTop2Bottom final : public Transition<CThreeSplitMoveFilterTop2Bottom> {
public:
    using Transition::Transition;
    void render(const unsigned char* src, unsigned char* dst, long frameIndex, long frameCount);
};

}  // namespace morvane

#endif
