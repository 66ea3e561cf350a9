#include "effects/mosaic/Mosaics.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/params.h"

namespace morvane {
namespace {

// Block side from a host value: trunc(value + 1), at least 1 (a side of 0 or less would
// leave no block to tile with).
int blockSide(double value) {
    const int side = toInt(toFinite(value) + 1.0);
    return side < 1 ? 1 : side;
}

}  // namespace

unsigned int CMosaics::Average(const unsigned int* start, int width, int height, int pitch) {
    if (start == nullptr || width < 1 || height < 1) return 0;
    uint64_t sum[4] = {0, 0, 0, 0};
    const unsigned char* base = reinterpret_cast<const unsigned char*>(start);
    for (int y = 0; y < height; ++y) {
        const unsigned char* p =
            base + 4u * static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
        for (int x = 0; x < width; ++x, p += 4) {
            sum[0] += p[0];
            sum[1] += p[1];
            sum[2] += p[2];
            sum[3] += p[3];
        }
    }
    const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    unsigned char mean[4];
    for (int k = 0; k < 4; ++k) mean[k] = static_cast<unsigned char>(sum[k] / count);
    unsigned int pixel;
    std::memcpy(&pixel, mean, 4);
    return pixel;
}

void CMosaics::FillBlock(unsigned int* start, int width, int height, int pitch,
                         unsigned int pixel) {
    if (start == nullptr || width < 1 || height < 1) return;
    for (int y = 0; y < height; ++y) {
        unsigned int* row = start + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
        std::fill(row, row + width, pixel);
    }
}

// Each side is kept as the block side (host value + 1) and reported back less 1.
const ParamTable<CMosaics>& CMosaics::parameters() {
    static const ParamTable<CMosaics> table = {
        {{L"XBlockSize", MORVANE_PARAM_INT, 1, 3, 100},
         [](CMosaics& c, double v) { c.m_nX = blockSide(v); },
         [](const CMosaics& c) { return static_cast<double>(c.m_nX) - 1.0; }},
        {{L"YBlockSize", MORVANE_PARAM_INT, 1, 3, 100},
         [](CMosaics& c, double v) { c.m_nY = blockSide(v); },
         [](const CMosaics& c) { return static_cast<double>(c.m_nY) - 1.0; }},
    };
    return table;
}

void CMosaics::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    // The frame is walked as bytes: its buffer need not be aligned for 32-bit words.
    const std::size_t stride = 4u * static_cast<std::size_t>(w);
    for (int by = 0; by < h;) {
        const int bh = std::min(m_nY, h - by);
        for (int bx = 0; bx < w;) {
            const int bw = std::min(m_nX, w - bx);
            const std::size_t at = stride * static_cast<std::size_t>(by) + 4u * bx;
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int y = 0; y < bh; ++y) {
                const unsigned char* p = src + at + stride * static_cast<std::size_t>(y);
                for (int x = 0; x < bw; ++x, p += 4) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                    sum[3] += p[3];
                }
            }
            const uint64_t count = static_cast<uint64_t>(bw) * static_cast<uint64_t>(bh);
            unsigned char mean[4];
            for (int k = 0; k < 4; ++k) mean[k] = static_cast<unsigned char>(sum[k] / count);
            for (int y = 0; y < bh; ++y) {
                unsigned char* q = dst + at + stride * static_cast<std::size_t>(y);
                for (int x = 0; x < bw; ++x, q += 4) std::memcpy(q, mean, 4);
            }
            bx += bw;
        }
        by += bh;
    }
}

}  // namespace morvane
