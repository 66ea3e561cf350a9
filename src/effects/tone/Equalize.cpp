#include "effects/tone/Equalize.h"

#include <cstring>

#include "effects/tone/tone_lut.h"

namespace morvane {

void buildEqualizeTable(const uint32_t histogram[256], uint64_t pixels, unsigned char table[256]) {
    if (pixels == 0) return;
    // The product count * 256 outgrows 32 bits from 2^24 pixels on (4096 x 4096).
    uint64_t cumulative = 0;
    for (int v = 0; v < 256; ++v) {
        cumulative += histogram[v];
        const uint64_t level = cumulative * 256 / pixels;
        table[v] = static_cast<unsigned char>(level > 255 ? 255 : level);
    }
}

CEqualize::CEqualize(int width, int height) : Effect(width, height) {
    std::memset(m_table, 0, sizeof m_table);
}

void CEqualize::UpdateTable(const unsigned int* src) {
    const std::size_t count = pixelCount(m_nWidth, m_nHeight);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(src);
    // Two sets of counters, for even and odd pixels, so that runs of equal pixels do not
    // wait on the counter they just incremented.
    uint32_t hist[2][3][256];
    std::memset(hist, 0, sizeof hist);
    std::size_t i = 0;
    for (; i + 1 < count; i += 2) {
        const unsigned char* p = bytes + 4 * i;
        ++hist[0][0][p[0]];
        ++hist[0][1][p[1]];
        ++hist[0][2][p[2]];
        ++hist[1][0][p[4]];
        ++hist[1][1][p[5]];
        ++hist[1][2][p[6]];
    }
    for (; i < count; ++i) {
        const unsigned char* p = bytes + 4 * i;
        ++hist[0][0][p[0]];
        ++hist[0][1][p[1]];
        ++hist[0][2][p[2]];
    }
    for (int k = 0; k < 3; ++k) {
        uint32_t merged[256];
        for (int v = 0; v < 256; ++v) merged[v] = hist[0][k][v] + hist[1][k][v];
        buildEqualizeTable(merged, count, m_table[k]);
    }
}

void CEqualize::render(const unsigned char* src, unsigned char* dst) {
    // An object made at 0 x 0 leaves dst alone.
    const std::size_t count = pixelCount(m_nWidth, m_nHeight);
    if (count == 0) return;
    UpdateTable(reinterpret_cast<const unsigned int*>(src));
    PixelLut lut;
    lut.build(m_table[0], m_table[1], m_table[2]);
    lut.map(src, dst, count);
}

}  // namespace morvane
