#include "effects/edges/TwoLay.h"

#include "effects/edges/edge_kernels.h"
#include "effects/edges/levels.h"

namespace morvane {
namespace {

// The iteration settles within a few steps on any histogram; the bound only guarantees
// that a frame can never hold the host.
constexpr int kMaxSteps = 512;

// Mean grey level of levels [begin, end), truncated; an empty range gives 0. The sums are
// exact in 64 bits (at most 255 x 2^29 per level).
int meanLevel(const uint32_t histogram[256], int begin, int end) {
    uint64_t weighted = 0, count = 0;
    for (int i = begin; i < end; ++i) {
        weighted += static_cast<uint64_t>(i) * histogram[i];
        count += histogram[i];
    }
    if (count == 0) return 0;
    return static_cast<int>(static_cast<double>(weighted) / static_cast<double>(count));
}

}  // namespace

int CTwoLay::settleThreshold(const uint32_t histogram[256]) {
    int t = 127;
    for (int step = 0; step < kMaxSteps; ++step) {
        const int low = meanLevel(histogram, 0, t) & 255;
        const int high = meanLevel(histogram, t, 256) & 255;
        const int next = (high + low) >> 1;
        if (next == t) break;
        t = next;
    }
    return t;
}

void CTwoLay::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    uint32_t histogram[256];
    greyHistogram(src, n, histogram);
    const unsigned t = static_cast<unsigned>(settleThreshold(histogram));
    writeGreyLevels(src, dst, n, t, t);
}

}  // namespace morvane
