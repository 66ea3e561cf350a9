// The video-wall effect. The tile samples the frame on a coarse grid (every cs-th column of
// every rs-th row), its first row and column black, and is copied to every whole tile
// position of the frame. What the whole tiles leave over at the right and bottom shows the
// source.
#include "effects/geometry/TVWallFilter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "effects/geometry/layout_pixels.h"
#include "framework/params.h"

namespace morvane {

// A screen count other than the wall's (or a wall without its tile buffer) sets the wall
// anew; the count is reported back as the default.
const ParamTable<CTVWallFilter>& CTVWallFilter::parameters() {
    static const ParamTable<CTVWallFilter> table = {
        {{L"SpliteSize", MORVANE_PARAM_INT, 2, 3, 8},
         [](CTVWallFilter& c, double v) {
             const int n = toInt(v);
             if (n != c.m_nSpliteSize || c.m_pTile == nullptr) c.ResizeBlockSize(n);
         },
         [](const CTVWallFilter& c) { return static_cast<double>(c.m_nSpliteSize); }},
    };
    return table;
}

void CTVWallFilter::ResizeBlockSize(int n) {
    m_nSpliteSize = n;
    // A wall of fewer than one screen counts as one screen.
    const int screens = std::max(n, 1);
    m_nTileWidth = m_nWidth / screens;
    m_nTileHeight = m_nHeight / screens;
    m_pTile.reset();
    m_pTile = allocateZeroed<uint32_t>(static_cast<std::size_t>(m_nTileWidth) *
                                       static_cast<std::size_t>(m_nTileHeight));
}

void CTVWallFilter::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    const int tw = m_nTileWidth, th = m_nTileHeight;
    // The remainder past the last whole tile keeps the source; with no whole tile (more
    // screens than pixels) or no tile buffer, that is the whole frame.
    if (tw < 1 || th < 1 || m_pTile == nullptr) {
        copyFrameBytes(src, dst, frameByteCount(w, h));
        return;
    }

    const int rs = h / th, cs = w / tw;
    uint32_t* tile = m_pTile.get();
    for (int r = 0; r < th; ++r) {
        uint32_t* line = tile + static_cast<std::size_t>(r) * tw;
        if (r == 0) {
            std::fill(line, line + tw, layout::kOpaqueBlack);
            continue;
        }
        const std::size_t from = static_cast<std::size_t>(r) * rs * static_cast<std::size_t>(w);
        line[0] = layout::kOpaqueBlack;
        for (int c = 1; c < tw; ++c) {
            line[c] = layout::loadPixel(src, from + static_cast<std::size_t>(c) * cs);
        }
    }

    const int across = w / tw, down = h / th;
    const std::size_t tileRowBytes = 4 * static_cast<std::size_t>(tw);
    const std::size_t rowPixels = static_cast<std::size_t>(w);
    const std::size_t tiledPixels = static_cast<std::size_t>(across) * tw;
    for (int y = 0; y < down * th; ++y) {
        const uint32_t* line = tile + static_cast<std::size_t>(y % th) * tw;
        const std::size_t row = static_cast<std::size_t>(y) * rowPixels;
        unsigned char* out = dst + 4 * row;
        for (int tx = 0; tx < across; ++tx) {
            std::memcpy(out + static_cast<std::size_t>(tx) * tileRowBytes, line, tileRowBytes);
        }
        layout::copyPixels(src, row + tiledPixels, dst, row + tiledPixels, rowPixels - tiledPixels);
    }
    const std::size_t tiledRows = static_cast<std::size_t>(down) * th;
    layout::copyPixels(src, tiledRows * rowPixels, dst, tiledRows * rowPixels,
                       (static_cast<std::size_t>(h) - tiledRows) * rowPixels);
}

}  // namespace morvane
