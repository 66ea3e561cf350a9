#include "primitives/square_blur.h"

#include <algorithm>
#include <cstring>

#include "framework/params.h"
#include "primitives/stackblur.h"

namespace morvane {
namespace {

std::size_t frameBytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// Box mean over a w x h frame, the box reaching rx columns and ry rows to each side
// (rx < pad). col holds (w + 2 pad) x 4 sums, the first and the last pad columns staying
// zero; widths and inv hold w entries.
template <class Sum>
void boxMeanWith(const unsigned char* src, unsigned char* dst, size_t w, size_t h, size_t rx,
                 size_t ry, size_t pad, Sum* colBase, uint32_t* widths, double* inv) {
    const size_t pitch = w * 4;
    // col[4 x + k] for x in -pad .. w + pad - 1.
    Sum* const col = colBase + pad * 4;
    std::fill(colBase, colBase + (w + 2 * pad) * 4, Sum(0));
    for (size_t y = 0; y < std::min(ry + 1, h); ++y) {
        const unsigned char* row = src + y * pitch;
        for (size_t i = 0; i < pitch; ++i) col[i] += row[i];
    }
    for (size_t x = 0; x < w; ++x) {
        const size_t x0 = x >= rx ? x - rx : 0;
        widths[x] = static_cast<uint32_t>(std::min(x + rx + 1, w) - x0);
    }

    const ptrdiff_t rr = static_cast<ptrdiff_t>(rx);
    size_t reciprocalRows = 0;  // box height the reciprocals were made for
    for (size_t y = 0; y < h; ++y) {
        if (y > 0) {
            // Slide the box down a row: the row entering at the bottom and the row leaving
            // at the top, each when it exists.
            if (y + ry < h) {
                const unsigned char* in = src + (y + ry) * pitch;
                for (size_t i = 0; i < pitch; ++i) col[i] += in[i];
            }
            if (y >= ry + 1) {
                const unsigned char* out = src + (y - ry - 1) * pitch;
                for (size_t i = 0; i < pitch; ++i) col[i] -= out[i];
            }
        }
        const size_t y0 = y >= ry ? y - ry : 0;
        const uint32_t rows = static_cast<uint32_t>(std::min(y + ry + 1, h) - y0);
        if (rows != reciprocalRows) {
            for (size_t x = 0; x < w; ++x) inv[x] = 1.0 / (double(widths[x]) * rows);
            reciprocalRows = rows;
        }

        // The window of column -1, then one column in and one out per step (the zero
        // columns stand in outside the frame). Unsigned wrap-around in between cancels.
        Sum sum[4] = {0, 0, 0, 0};
        for (ptrdiff_t x = 0; x < rr && x < ptrdiff_t(w); ++x) {
            for (int k = 0; k < 4; ++k) sum[k] += col[x * 4 + k];
        }
        unsigned char* out = dst + y * pitch;
        for (ptrdiff_t x = 0; x < ptrdiff_t(w); ++x) {
            const Sum* in = col + (x + rr) * 4;
            const Sum* leave = col + (x - rr - 1) * 4;
            const double reciprocal = inv[x];
            for (int k = 0; k < 4; ++k) {
                sum[k] += in[k] - leave[k];
                // floor(n / area) = trunc((n + 0.5) * reciprocal): (n + 0.5) / area lies at
                // least 0.5 / area > 2^-31 inside the quotient's unit interval, and the
                // product is within 2^-44 of it (n < 2^38, area < 2^30).
                const double n = static_cast<double>(static_cast<int64_t>(sum[k]));
                const Sum q = static_cast<Sum>(static_cast<int64_t>((n + 0.5) * reciprocal));
                out[x * 4 + k] = static_cast<unsigned char>(q);
            }
        }
    }
}

}  // namespace

uint32_t SquareBlur::radiusFor(int width, int height, double value) {
    const double s = toFinite(value) / 100;
    const double side = static_cast<double>(std::max(width, height));
    return toUInt32(side * 0.5 * s);
}

SquareBlur::SquareBlur(int width, int height) {
    if (width < 1 || height < 1) return;
    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    m_width = width;
    m_height = height;
    m_boxPad = w + 1;
    const size_t sums = (w + 2 * m_boxPad) * 4;
    bool ok;
    if (uint64_t(w) * h * 255 <= INT32_MAX && !wideSumsForTests()) {
        m_columnSums32 = allocateZeroed<uint32_t>(sums);
        ok = m_columnSums32 != nullptr;
    } else {
        m_columnSums64 = allocateZeroed<uint64_t>(sums);
        ok = m_columnSums64 != nullptr;
    }
    m_boxWidths = allocateZeroed<uint32_t>(w);
    m_reciprocals = allocateZeroed<double>(w);
    if (!ok || !m_boxWidths || !m_reciprocals) {
        m_columnSums32.reset();
        m_columnSums64.reset();
        m_boxWidths.reset();
        m_reciprocals.reset();
    }
}

bool& SquareBlur::wideSumsForTests() {
    static bool wide = false;
    return wide;
}

void SquareBlur::boxMean(const unsigned char* src, unsigned char* dst, uint32_t radius) {
    const size_t w = static_cast<size_t>(m_width);
    const size_t h = static_cast<size_t>(m_height);
    // A box reaching past an edge already covers the frame that way: larger radii change
    // nothing, so each direction's reach is held to the frame's side.
    const size_t rx = std::min<size_t>(radius, w);
    const size_t ry = std::min<size_t>(radius, h);
    if (m_columnSums32) {
        boxMeanWith(src, dst, w, h, rx, ry, m_boxPad, m_columnSums32.get(), m_boxWidths.get(),
                    m_reciprocals.get());
    } else {
        boxMeanWith(src, dst, w, h, rx, ry, m_boxPad, m_columnSums64.get(), m_boxWidths.get(),
                    m_reciprocals.get());
    }
}

void SquareBlur::blur(const unsigned char* src, unsigned char* dst, int width, int height,
                      uint32_t r) {
    if (src == nullptr || dst == nullptr || width < 1 || height < 1) return;
    const size_t bytes = frameBytes(width, height);
    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    const size_t pitch = w * 4;
    if (r <= kMaxStackRadius) {
        const bool apart = dst + bytes <= src || src + bytes <= dst;
        if (apart) {
            // The row pass reads the source and writes the destination: no separate copy.
            stackBlurRowsFrom(src, dst, w, pitch, 0, h, r);
        } else {
            std::memmove(dst, src, bytes);
            stackBlurRows(dst, w, pitch, 0, h, r);
        }
        stackBlurColumns(dst, h, pitch, 0, w, r);
    } else if (!hasBoxMemory() || width != m_width || height != m_height || src == dst) {
        std::memmove(dst, src, bytes);
    } else {
        boxMean(src, dst, r);
    }
}

bool SquareBlur::blurInside(const unsigned char* src, unsigned char* dst, int w, int h, uint32_t r,
                            int x0, int x1, int y0, int y1) {
    if (src == nullptr || dst == nullptr || w < 1 || h < 1) return false;
    if (x0 < 0 || y0 < 0 || x1 > w || y1 > h || x0 >= x1 || y0 >= y1) return false;
    const size_t bytes = frameBytes(w, h);
    if (!(dst + bytes <= src || src + bytes <= dst)) return false;
    if (r > kMaxStackRadius) return false;
    // A stack-blurred pixel depends on the r pixels either side of it in its row, and then
    // on the r rows either side in its column: blurring the rectangle grown by r (within
    // the frame) as an image of its own gives the rectangle's pixels exactly, since the
    // image's own edges lie at least r away from them or on the frame's.
    const int left = std::max<int64_t>(0, int64_t(x0) - r);
    const int right = static_cast<int>(std::min<int64_t>(w, int64_t(x1) + r));
    const int top = std::max<int64_t>(0, int64_t(y0) - r);
    const int bottom = static_cast<int>(std::min<int64_t>(h, int64_t(y1) + r));
    const size_t pitch = static_cast<size_t>(w) * 4;
    const size_t corner = static_cast<size_t>(top) * pitch + static_cast<size_t>(left) * 4;
    stackBlurRowsFrom(src + corner, dst + corner, static_cast<size_t>(right - left), pitch, 0,
                      static_cast<size_t>(bottom - top), r);
    stackBlurColumns(dst + static_cast<size_t>(top) * pitch, static_cast<size_t>(bottom - top),
                     pitch, static_cast<size_t>(x0), static_cast<size_t>(x1), r);
    return true;
}

}  // namespace morvane
