// The frame's halves tinted (red lifted on the left, green on the right) behind a black
// divider; the left half fades in from black over the first 50 frames of the clip.
// No parameters; driven through DoEffectEx with the frame index and the clip length.
#ifndef MORVANE_EFFECTS_TIME_TWOSPLITLEFTFADEINFILTER_H
#define MORVANE_EFFECTS_TIME_TWOSPLITLEFTFADEINFILTER_H

#include "framework/effect.h"

namespace morvane {

class CTwoSplitLeftFadeInFilter final : public Transition<CTwoSplitLeftFadeInFilter> {
public:
    using Transition::Transition;
    void render(const unsigned char* src, unsigned char* dst, long frameIndex, long frameCount);
};

}  // namespace morvane

#endif
