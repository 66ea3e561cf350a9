#include "effects/edges/ThreeLay.h"

#include <cstdint>

#include "effects/edges/edge_kernels.h"
#include "effects/edges/levels.h"

namespace morvane {

void CThreeLay::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    uint32_t histogram[256];
    greyHistogram(src, n, histogram);
    // 8N exceeds 32 bits on the largest frames: the quantiles are taken in 64 bits.
    const uint64_t q40 = (4u * static_cast<uint64_t>(n)) / 10u;
    const uint64_t q80 = (8u * static_cast<uint64_t>(n)) / 10u;
    unsigned t1 = 1, t2 = 255;
    uint64_t c = 0;
    for (unsigned i = 0; i < 256; ++i) {
        c += histogram[i];
        if (c < q40) t1 = i;
        if (c < q80) t2 = i;
    }
    writeGreyLevels(src, dst, n, t1, t2);
}

}  // namespace morvane
