// Three copies of the frame's centre band of rows, stacked, grow in from the bottom edge,
// hold, then shrink out towards the top edge.
// No parameters; driven through DoEffectEx with the frame index and the clip length.
#ifndef MORVANE_EFFECTS_TIME_THREESPLITMOVEFILTERTOP2BOTTOM_H
#define MORVANE_EFFECTS_TIME_THREESPLITMOVEFILTERTOP2BOTTOM_H

#include "morvane/plugin.h"

namespace morvane {

class CThreeSplitMoveFilterTop2Bottom : public CTimeRelateFilter {
public:
    CThreeSplitMoveFilterTop2Bottom(int width, int height) : CTimeRelateFilter(width, height) {}
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffectEx(unsigned char* src, unsigned char* dst, _tagEffectParams* params,
                    long frameIndex, long frameCount, double extra) override;
};

}  // namespace morvane

#endif
