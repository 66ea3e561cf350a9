// The grid effect. Each pixel gets one add a, by the first rule that matches (with the
// C remainder, negative for negative numbers, and g the grid spacing):
//   (y - 1) % g == 0 off the column lines: -Depth   (top edge of a cell, shaded)
//   (y + 2) % g == 0 off the column lines: +Depth   (bottom edge, lit)
//   (x - 1) % g == 0 off the row lines:    +Depth   (left edge, lit)
//   (x + 2) % g == 0 off the row lines:    -Depth   (right edge, shaded)
// where "off the column lines" means x % g != 0 and (x + 1) % g != 0, and likewise for
// rows. B, G and R become source + a held to 0..255; A is copied.
//
// The rules depend on x and y only through a few per-column and per-row tests, so a row's
// adds are one of eight patterns, built once per frame; a pixel is then one add and clamp
// per byte, which the compiler vectorises.
#include "effects/geometry/3DGrid.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/params.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

namespace {

// Row tests, one bit each, forming the pattern number of a row or column.
enum : unsigned { kEdgeBefore = 1, kEdgeAfter = 2, kOffLines = 4 };

// kEdgeBefore: (i - 1) % g == 0; kEdgeAfter: (i + 2) % g == 0; kOffLines: i % g != 0 and
// (i + 1) % g != 0. i + 2 stays in range as i < the frame side.
unsigned lineTests(int i, int g) {
    unsigned bits = 0;
    if ((i - 1) % g == 0) bits |= kEdgeBefore;
    if ((i + 2) % g == 0) bits |= kEdgeAfter;
    if (i % g != 0 && (i + 1) % g != 0) bits |= kOffLines;
    return bits;
}

int addOf(unsigned rowBits, unsigned colBits, int depth) {
    if ((rowBits & kEdgeBefore) && (colBits & kOffLines)) return -depth;
    if ((rowBits & kEdgeAfter) && (colBits & kOffLines)) return depth;
    if ((colBits & kEdgeBefore) && (rowBits & kOffLines)) return depth;
    if ((colBits & kEdgeAfter) && (rowBits & kOffLines)) return -depth;
    return 0;
}

}  // namespace

// Each frame's values are kept and reported back as the defaults.
const ParamTable<C3DGrid>& C3DGrid::parameters() {
    static const ParamTable<C3DGrid> table = {
        param<&C3DGrid::m_nDepth>(L"Depth", MORVANE_PARAM_INT, 0, 27, 100, Reports::Current),
        param<&C3DGrid::m_nSize>(L"Size", MORVANE_PARAM_INT, 0, 21, 100, Reports::Current),
    };
    return table;
}

bool C3DGrid::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    const int g = m_nSize > 2 ? m_nSize : 2;
    // Any add beyond +-255 gives the same clamped bytes as +-255, and keeps -Depth defined.
    const int depth = std::min(std::max(m_nDepth, -255), 255);

    const std::size_t rowBytes = 4 * static_cast<std::size_t>(w);
    // Eight row patterns of w pixels, four adds each (the alpha add is 0).
    ZeroedArray<int16_t> patterns = allocateZeroed<int16_t>(8 * rowBytes);
    ZeroedArray<unsigned char> colBits = allocateZeroed<unsigned char>(static_cast<std::size_t>(w));
    if (patterns == nullptr || colBits == nullptr) return false;  // out of memory
    for (int x = 0; x < w; ++x) colBits[x] = static_cast<unsigned char>(lineTests(x, g));
    bool flat[8];
    for (unsigned rowBits = 0; rowBits < 8; ++rowBits) {
        int16_t* adds = patterns.get() + rowBits * rowBytes;
        flat[rowBits] = true;
        for (int x = 0; x < w; ++x) {
            const int a = addOf(rowBits, colBits[x], depth);
            if (a != 0) flat[rowBits] = false;
            adds[4 * x] = adds[4 * x + 1] = adds[4 * x + 2] = static_cast<int16_t>(a);
        }
    }

    for (int y = 0; y < h; ++y) {
        const unsigned rowBits = lineTests(y, g);
        const unsigned char* in = src + static_cast<std::size_t>(y) * rowBytes;
        unsigned char* out = dst + static_cast<std::size_t>(y) * rowBytes;
        if (flat[rowBits]) {
            std::memcpy(out, in, rowBytes);
            continue;
        }
        const int16_t* adds = patterns.get() + rowBits * rowBytes;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int v = in[i] + adds[i];
            out[i] = static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
    return true;
}

}  // namespace morvane
