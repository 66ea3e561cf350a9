#include "effects/lens/DoubleFisheye.h"

#include <cstdint>
#include <cstring>

#include "framework/params.h"
#include "framework/zeroed_buffer.h"

namespace morvane {
namespace {

// Truncated source position (non-negative here) held to a line of n samples: the right
// lens reaches column w itself, and on a one-row frame the middle row is row 1.
int sampleIndex(double v, int n) {
    if (!(v > 0.0)) return 0;
    if (v >= static_cast<double>(n - 1)) return n - 1;
    return static_cast<int>(v);
}

}  // namespace

// Size is held to 0..100, kept and reported back.
const ParamTable<CDoubleFisheye>& CDoubleFisheye::parameters() {
    static const ParamTable<CDoubleFisheye> table = {
        {{L"Size", MORVANE_PARAM_INT, 1, 50, 100},
         [](CDoubleFisheye& c, double v) {
             const int size = toInt(v);
             c.Size = size < 0 ? 0 : (size > 100 ? 100 : size);
         },
         [](const CDoubleFisheye& c) { return static_cast<double>(c.Size); }},
    };
    return table;
}

void CDoubleFisheye::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth;
    const int h = m_nHeight;

    // At most w / 2: the two lenses never overlap.
    const int radius = static_cast<int>(static_cast<double>(w) * Size / 200.0);
    if (radius == 0) {
        // A zero radius makes every ratio infinite or 0 / 0: no pixel lies in a lens.
        copyFrameBytes(src, dst, frameByteCount(w, h));
        return;
    }
    const int cy = (h + 1) / 2;
    // Squares are summed as 64-bit integers: exact, and equal to the int sums wherever
    // those fit.
    const double r2 = static_cast<double>(static_cast<int64_t>(radius) * radius);

    // For a radius up to 2^26, R^2 is at most 2^52 and a sum n > R^2 gives n / R^2 of at
    // least 1 + 2^-52, above 1: the test d^2 <= 1 is then the integer test n <= R^2, and
    // rows more than R from the middle row lie outside both lenses.
    const bool bounded = radius <= (1 << 26);
    const int64_t r2Int = static_cast<int64_t>(radius) * radius;

    for (int y = 0; y < h; ++y) {
        const int64_t dy = static_cast<int64_t>(y) - cy;
        const double ddy = static_cast<double>(dy);
        unsigned char* row = dst + static_cast<std::size_t>(y) * w * 4;
        const unsigned char* srcRow = src + static_cast<std::size_t>(y) * w * 4;
        if (bounded && (dy < -radius || dy > radius)) {
            std::memcpy(row, srcRow, static_cast<std::size_t>(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const int64_t left = static_cast<int64_t>(x);
            const int64_t right = static_cast<int64_t>(x) - w;
            const int64_t nLeft = left * left + dy * dy;
            const int64_t nRight = right * right + dy * dy;
            if (bounded && nLeft > r2Int && nRight > r2Int) {
                std::memcpy(row + 4 * static_cast<std::size_t>(x),
                            srcRow + 4 * static_cast<std::size_t>(x), 4);
                continue;
            }
            double d2 = static_cast<double>(nLeft) / r2;
            double sx;
            if (d2 <= 1.0) {
                sx = static_cast<double>(left) * d2 + 0.5;
            } else {
                d2 = static_cast<double>(nRight) / r2;
                if (!(d2 <= 1.0)) {
                    std::memcpy(row + 4 * static_cast<std::size_t>(x),
                                srcRow + 4 * static_cast<std::size_t>(x), 4);
                    continue;
                }
                sx = static_cast<double>(right) * d2 + w + 0.5;
            }
            const double sy = ddy * d2 + cy + 0.5;
            const int col = sampleIndex(sx, w);
            const int line = sampleIndex(sy, h);
            std::memcpy(row + 4 * static_cast<std::size_t>(x),
                        src + 4 * (static_cast<std::size_t>(line) * w + col), 4);
        }
    }
}

}  // namespace morvane
