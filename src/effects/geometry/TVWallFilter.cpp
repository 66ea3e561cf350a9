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

namespace {

const ParamDesc kParams[] = {
    {L"SpliteSize", MORVANE_PARAM_INT, 2, 3, 8},
};

}  // namespace

void CTVWallFilter::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const double current[] = {static_cast<double>(m_nSpliteSize)};
    writeParamInfo(info, index, kParams, current);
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

void CTVWallFilter::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    const int n = paramInt(params, 0);
    if (n != m_nSpliteSize || m_pTile == nullptr) ResizeBlockSize(n);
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
