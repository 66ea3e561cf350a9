// Three copies of the frame's centre strip, side by side, grow in from the left edge,
// hold, then shrink out towards the right edge.
// No parameters; driven through DoEffectEx with the frame index and the clip length.
#ifndef MORVANE_EFFECTS_TIME_SPLITMOVEFILTER_H
#define MORVANE_EFFECTS_TIME_SPLITMOVEFILTER_H

#include "morvane/plugin.h"

namespace morvane {

class CSplitMoveFilter : public CTimeRelateFilter {
public:
    CSplitMoveFilter(int width, int height) : CTimeRelateFilter(width, height) {}
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffectEx(unsigned char* src, unsigned char* dst, _tagEffectParams* params,
                    long frameIndex, long frameCount, double extra) override;
};

}  // namespace morvane

#endif
