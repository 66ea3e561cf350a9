#include "effects/time/TwoSplitLeftFadeInFilter.h"

#include "effects/time/SplitTransition.h"

namespace morvane {

void CTwoSplitLeftFadeInFilter::render(const unsigned char* src, unsigned char* dst,
                                       long frameIndex, long frameCount) {
    writeSplitFadeIn(src, dst, m_nWidth, m_nHeight, frameNumber32(frameIndex),
                     frameNumber32(frameCount), false);
}

}  // namespace morvane
