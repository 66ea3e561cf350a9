/*
 * Fades in the right half under its green tint while the red-tinted left half is at full
 * brightness from the start.
 */
#include "effects/time/TwoSplitRightFadeInFilter.h"

#include "effects/time/SplitTransition.h"

namespace morvane {

void CTwoSplitRightFadeInFilter::GetParamsInfo(_tagEffectParamsInfo*, int) {}

void CTwoSplitRightFadeInFilter::DoEffectEx(unsigned char* src, unsigned char* dst,
                                            _tagEffectParams*, long frameIndex, long frameCount,
                                            double) {
    if (src == nullptr || dst == nullptr || m_nWidth < 1 || m_nHeight < 1) return;
    // A clip of 30 frames fades over 30, so frame 15 is at half brightness.
    writeSplitFadeIn(src, dst, m_nWidth, m_nHeight, frameNumber32(frameIndex),
                     frameNumber32(frameCount), true);
}

}  // namespace morvane
