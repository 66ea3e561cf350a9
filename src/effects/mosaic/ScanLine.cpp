#include "effects/mosaic/ScanLine.h"

#include <cstddef>
#include <cstring>

namespace morvane {

void CScanLine::render(const unsigned char* src, unsigned char* dst) {
    const std::size_t stride = 4u * static_cast<std::size_t>(m_nWidth);
    for (int y = 0; y < m_nHeight; ++y) {
        unsigned char* out = dst + stride * static_cast<std::size_t>(y);
        if (y % 4 == 0)
            std::memcpy(out, src + stride * static_cast<std::size_t>(y), stride);
        else
            std::memset(out, 0, stride);
    }
}

}  // namespace morvane
