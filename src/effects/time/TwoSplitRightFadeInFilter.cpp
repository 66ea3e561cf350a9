#include "effects/time/TwoSplitRightFadeInFilter.h"

#include "effects/time/SplitTransition.h"

namespace morvane {

void CTwoSplitRightFadeInFilter::render(const unsigned char* src, unsigned char* dst,
                                        long frameIndex, long frameCount) {
    writeSplitFadeIn(src, dst, m_nWidth, m_nHeight, frameNumber32(frameIndex),
                     frameNumber32(frameCount), true);
}

}  // namespace morvane
