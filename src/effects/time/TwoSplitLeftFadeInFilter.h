// The frame's halves tinted (red lifted on the left, green on the right) behind a black
// divider; the left half fades in from black over the first 50 frames of the clip.
// No parameters; driven through DoEffectEx with the frame index and the clip length.
#ifndef MORVANE_EFFECTS_TIME_TWOSPLITLEFTFADEINFILTER_H
#define MORVANE_EFFECTS_TIME_TWOSPLITLEFTFADEINFILTER_H

#include "morvane/plugin.h"

namespace morvane {

class CTwoSplitLeftFadeInFilter : public CTimeRelateFilter {
public:
    CTwoSplitLeftFadeInFilter(int width, int height) : CTimeRelateFilter(width, height) {}
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffectEx(unsigned char* src, unsigned char* dst, _tagEffectParams* params,
                    long frameIndex, long frameCount, double extra) override;
};

}  // namespace morvane

#endif
