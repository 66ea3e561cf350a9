#include "effects/edges/Soble.h"

#include <cstring>

#include "effects/edges/edge_kernels.h"

namespace morvane {

void CSoble::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    const std::size_t stride = 4u * static_cast<std::size_t>(w);
    for (int y = 0; y < h; ++y) {
        uint8_t* out = dst + stride * y;
        if (y == 0 || y == h - 1 || w < 3) {
            std::memset(out, 0, stride);
            continue;
        }
        const uint8_t* mid = src + stride * y;
        sobelEdgeRow(mid - stride, mid, mid + stride, w, out);
        copyAlpha(mid + 4, out + 4, static_cast<std::size_t>(w - 2));
        std::memset(out, 0, 4);
        std::memset(out + stride - 4, 0, 4);
    }
}

}  // namespace morvane
