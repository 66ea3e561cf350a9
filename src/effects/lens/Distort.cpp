#include "effects/lens/Distort.h"

#include <cmath>
#include <cstring>

#include "framework/params.h"

namespace morvane {
namespace {

// A grid coordinate in 16.16, truncated toward zero. Coordinates beyond +-2^40 (2^24
// pixels, far outside any frame) are held there so that the cell arithmetic stays well
// inside 64 bits; NaN, from an infinite sine argument, gives 0.
int64_t toFixed(double v) {
    const double limit = 1099511627776.0;  // 2^40
    if (!(v == v)) return 0;
    if (v > limit) v = limit;
    if (v < -limit) v = -limit;
    return static_cast<int64_t>(v);
}

// v >> s rounded toward minus infinity, as an arithmetic shift, defined for every sign.
inline int64_t floorShift(int64_t v, int s) { return v >= 0 ? v >> s : ~(~v >> s); }

}  // namespace

CDistort::CDistort(int width, int height) : Effect(width, height, {0, WithoutBlock::Zeros}) {
    if (width >= 8 && height >= 8)
        m_grid = allocateZeroed<GridPoint>(static_cast<std::size_t>(gridColumns()) *
                                           static_cast<std::size_t>(gridRows()));
}

// The host's percent is kept as a factor and reported back in percent.
const ParamTable<CDistort>& CDistort::parameters() {
    static const ParamTable<CDistort> table = {
        {{L"Amplitude", MORVANE_PARAM_INT, 0, 100, 300},
         [](CDistort& c, double v) { c.amplitude = toFinite(v) / 100; },
         [](const CDistort& c) { return c.amplitude * 100; }},
        {{L"Frequency", MORVANE_PARAM_INT, 0, 100, 200},
         [](CDistort& c, double v) { c.frequency = toFinite(v) / 100; },
         [](const CDistort& c) { return c.frequency * 100; }},
    };
    return table;
}

void CDistort::BuildGrid(GridPoint* grid) const {
    const double W1 = m_nWidth - 1;
    const double H1 = m_nHeight - 1;
    // The envelope 4t(1 - t) of t = g / (size - 1), zero at the first and last pixel.
    const double ax = 4.0 / W1, bx = 4.0 / (W1 * W1);
    const double ay = 4.0 / H1, by = 4.0 / (H1 * H1);
    const int columns = gridColumns();
    const int rows = gridRows();
    for (int j = 0; j < rows; ++j) {
        const double gy = 8.0 * j;
        const double waveX = std::sin(gy * frequency / H1 + 1.0);
        const double envelopeY = ay * gy - by * (gy * gy);
        for (int i = 0; i < columns; ++i) {
            const double gx = 8.0 * i;
            const double envelopeX = ax * gx - bx * (gx * gx);
            const double waveY = std::sin(gx * frequency / W1 + 1.0);
            GridPoint& p = grid[static_cast<std::size_t>(j) * columns + i];
            p.x = toFixed((waveX * W1 * 0.25 * amplitude * envelopeX + gx) * 65536);
            p.y = toFixed((waveY * H1 * 0.25 * amplitude * envelopeY + gy) * 65536);
        }
    }
}

void CDistort::InterpolateGrid(const GridPoint* grid, const unsigned char* src,
                               unsigned char* dst) const {
    const int w = m_nWidth;
    const int h = m_nHeight;
    if (w < 8 || h < 8) return;
    const int columns = gridColumns();
    const int64_t pixels = static_cast<int64_t>(w) * h;
    for (int cy = 0; cy < h / 8; ++cy) {
        for (int cx = 0; cx < w / 8; ++cx) {
            const GridPoint& p00 = grid[static_cast<std::size_t>(cy) * columns + cx];
            const GridPoint& p10 = (&p00)[1];
            const GridPoint& p01 = (&p00)[columns];
            const GridPoint& p11 = (&p00)[columns + 1];
            // Left edge and its step per row; the row span and its change per row.
            int64_t lx = p00.x, ly = p00.y;
            const int64_t dlx = floorShift(p01.x - p00.x, 3);
            const int64_t dly = floorShift(p01.y - p00.y, 3);
            int64_t spanX = p10.x - p00.x, spanY = p10.y - p00.y;
            const int64_t dsx = floorShift(p11.x - p10.x, 3) - dlx;
            const int64_t dsy = floorShift(p11.y - p10.y, 3) - dly;
            for (int r = 0; r < 8; ++r) {
                const int y = 8 * cy + r;
                const int64_t stepX = floorShift(spanX, 3);
                const int64_t stepY = floorShift(spanY, 3);
                const std::size_t rowStart = static_cast<std::size_t>(y) * w + 8 * cx;
                int64_t px = lx, py = ly;
                for (int i = 0; i < 8; ++i, px += stepX, py += stepY) {
                    // The linear index is tested, not column and row: a column beyond
                    // the row's end reads the neighbouring row.
                    const int64_t index = floorShift(py, 16) * w + floorShift(px, 16);
                    const std::size_t at = rowStart + i;
                    const std::size_t from =
                        (index >= 0 && index < pixels) ? static_cast<std::size_t>(index) : at;
                    std::memcpy(dst + 4 * at, src + 4 * from, 4);
                }
                lx += dlx;
                ly += dly;
                spanX += dsx;
                spanY += dsy;
            }
        }
    }
}

bool CDistort::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth;
    const int h = m_nHeight;
    if (w < 8 || h < 8) {
        // No whole cell (and for a single row or column no envelope): the frame passes.
        copyFrameBytes(src, dst, frameByteCount(w, h));
        return true;
    }
    if (!m_grid) {
        m_grid = allocateZeroed<GridPoint>(static_cast<std::size_t>(gridColumns()) *
                                           static_cast<std::size_t>(gridRows()));
        if (!m_grid) return false;  // out of memory
    }
    BuildGrid(m_grid.get());
    InterpolateGrid(m_grid.get(), src, dst);

    // The columns right of the last whole cell and the rows below it pass through.
    const int coveredW = w / 8 * 8;
    const int coveredH = h / 8 * 8;
    if (coveredW < w) {
        const std::size_t bytes = 4 * static_cast<std::size_t>(w - coveredW);
        for (int y = 0; y < coveredH; ++y) {
            const std::size_t at = 4 * (static_cast<std::size_t>(y) * w + coveredW);
            std::memcpy(dst + at, src + at, bytes);
        }
    }
    if (coveredH < h) {
        const std::size_t at = 4 * static_cast<std::size_t>(coveredH) * w;
        std::memcpy(dst + at, src + at, 4 * static_cast<std::size_t>(h - coveredH) * w);
    }
    return true;
}

}  // namespace morvane
