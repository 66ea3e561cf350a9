#include "effects/color/SquareBlur.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/params.h"
#include "primitives/stackblur.h"

namespace morvane {
namespace {

const ParamDesc kParams[] = {
    {L"Size", MORVANE_PARAM_INT, 0, 2, 100},
};

size_t frameBytes(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

// floor(n / d) for n < 2^53, d >= 1, given inv = 1.0 / d rounded: n * inv lies within one
// of the quotient, and one step either way makes it exact.
inline uint64_t divideExact(uint64_t n, uint64_t d, double inv) {
    uint64_t q = static_cast<uint64_t>(static_cast<double>(n) * inv);
    if (q * d > n) {
        --q;
    } else if ((q + 1) * d <= n) {
        ++q;
    }
    return q;
}

}  // namespace

CSquareBlur::CSquareBlur(int width, int height) : CBaseFilterProc(width, height) {
    if (width < 1 || height < 1) return;
    // The box path's memory, once per object; without it that path copies the frame.
    const size_t w = static_cast<size_t>(width);
    m_columnSums.reset(new (std::nothrow) uint64_t[w * 4]);
    m_reciprocals.reset(new (std::nothrow) double[w]);
    if (!m_columnSums || !m_reciprocals) {
        m_columnSums.reset();
        m_reciprocals.reset();
    }
}

void CSquareBlur::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const double reported[] = {m_dSize * 100};
    writeParamInfo(info, index, kParams, reported);
}

uint32_t CSquareBlur::radiusFor(int width, int height, double value) {
    const double s = toFinite(value) / 100;
    const double side = static_cast<double>(std::max(width, height));
    return toUInt32(side * 0.5 * s);
}

void CSquareBlur::stackblurJob(unsigned char* img, unsigned int width, unsigned int height,
                               unsigned int radius, int step) {
    if (img == nullptr || width == 0 || height == 0) return;
    const size_t pitch = static_cast<size_t>(width) * 4;
    if (step == 1) {
        stackBlurRows(img, width, pitch, 0, height, radius);
    } else if (step == 2) {
        stackBlurColumns(img, height, pitch, 0, width, radius);
    }
}

void CSquareBlur::boxMean(const unsigned char* src, unsigned char* dst, uint32_t radius) {
    const size_t w = static_cast<size_t>(m_nWidth);
    const size_t h = static_cast<size_t>(m_nHeight);
    // A box reaching past every edge covers the whole frame: larger radii change nothing.
    const size_t r = std::min<size_t>(radius, std::max(w, h));
    const size_t pitch = w * 4;
    uint64_t* col = m_columnSums.get();
    double* inv = m_reciprocals.get();

    // Column sums over the rows of row 0's box: rows 0 .. r.
    std::fill(col, col + pitch, uint64_t(0));
    for (size_t y = 0; y < std::min(r + 1, h); ++y) {
        const unsigned char* row = src + y * pitch;
        for (size_t i = 0; i < pitch; ++i) col[i] += row[i];
    }

    size_t reciprocalRows = 0;  // box height the reciprocals were made for
    for (size_t y = 0; y < h; ++y) {
        if (y > 0) {
            // Slide the box down one row: the row entering at the bottom, the row leaving at
            // the top, each when it exists.
            if (y + r < h) {
                const unsigned char* in = src + (y + r) * pitch;
                for (size_t i = 0; i < pitch; ++i) col[i] += in[i];
            }
            if (y >= r + 1) {
                const unsigned char* out = src + (y - r - 1) * pitch;
                for (size_t i = 0; i < pitch; ++i) col[i] -= out[i];
            }
        }
        const size_t y0 = y >= r ? y - r : 0;
        const size_t y1 = std::min(y + r + 1, h);
        const size_t rows = y1 - y0;
        if (rows != reciprocalRows) {
            for (size_t x = 0; x < w; ++x) {
                const size_t x0 = x >= r ? x - r : 0;
                const size_t x1 = std::min(x + r + 1, w);
                inv[x] = 1.0 / static_cast<double>(uint64_t(x1 - x0) * rows);
            }
            reciprocalRows = rows;
        }

        uint64_t sum[4] = {0, 0, 0, 0};
        for (size_t x = 0; x < std::min(r + 1, w); ++x) {
            for (int k = 0; k < 4; ++k) sum[k] += col[x * 4 + k];
        }
        unsigned char* out = dst + y * pitch;
        for (size_t x = 0; x < w; ++x) {
            if (x > 0) {
                if (x + r < w) {
                    for (int k = 0; k < 4; ++k) sum[k] += col[(x + r) * 4 + k];
                }
                if (x >= r + 1) {
                    for (int k = 0; k < 4; ++k) sum[k] -= col[(x - r - 1) * 4 + k];
                }
            }
            const size_t x0 = x >= r ? x - r : 0;
            const size_t x1 = std::min(x + r + 1, w);
            const uint64_t area = uint64_t(x1 - x0) * rows;
            for (int k = 0; k < 4; ++k) {
                out[x * 4 + k] = static_cast<unsigned char>(divideExact(sum[k], area, inv[x]));
            }
        }
    }
}

void CSquareBlur::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    if (m_nWidth < 1 || m_nHeight < 1) return;
    const size_t bytes = frameBytes(m_nWidth, m_nHeight);
    const uint32_t r = radiusFor(m_nWidth, m_nHeight, paramValue(params, 0));
    if (r <= kMaxStackRadius) {
        std::memmove(dst, src, bytes);
        const unsigned w = static_cast<unsigned>(m_nWidth);
        const unsigned h = static_cast<unsigned>(m_nHeight);
        stackblurJob(dst, w, h, r, 1);
        stackblurJob(dst, w, h, r, 2);
    } else if (!hasBoxTables() || src == dst) {
        // The box mean reads rows it has already passed, so it needs a separate source.
        std::memmove(dst, src, bytes);
    } else {
        boxMean(src, dst, r);
    }
}

}  // namespace morvane
