#include "effects/time/ThreeSplitMoveFilterTop2Bottom.h"

#include "effects/time/SplitTransition.h"

namespace morvane {

void CThreeSplitMoveFilterTop2Bottom::render(const unsigned char* src, unsigned char* dst,
                                             long frameIndex, long frameCount) {
    const MovePhase ph = movePhase(frameNumber32(frameIndex), frameNumber32(frameCount));
    int size = 0;
    switch (ph.kind) {
        case MovePhase::Growing:
            size = static_cast<int>(static_cast<float>(m_nHeight) * ph.progress / 3.0f);
            break;
        case MovePhase::Holding:
            size = 2 * ((m_nHeight / 3) / 2);
            break;
        case MovePhase::Shrinking:
            size = static_cast<int>(static_cast<float>(m_nHeight) * (1.0f - ph.progress) / 3.0f);
            break;
        case MovePhase::Source:
            break;
    }
    writeRowStrips(src, dst, m_nWidth, m_nHeight, size, 3, m_nHeight / 3,
                   ph.kind == MovePhase::Shrinking);
}

}  // namespace morvane
