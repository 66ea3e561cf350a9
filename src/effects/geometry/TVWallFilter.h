// CTVWallFilter (effect 15, "TVWall"): the frame shrunk to one tile, with a black line on
// its top row and left column, repeated as a wall of SpliteSize x SpliteSize screens.
#ifndef MORVANE_EFFECTS_GEOMETRY_TVWALLFILTER_H
#define MORVANE_EFFECTS_GEOMETRY_TVWALLFILTER_H

#include <cstdint>

#include "framework/effect.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

class CTVWallFilter final : public Effect<CTVWallFilter> {
public:
    CTVWallFilter(int width, int height)
        : Effect(width, height, {0, WithoutBlock::Skip}),
          m_nTileWidth(width / 3),
          m_nTileHeight(height / 3) {}

    static const ParamTable<CTVWallFilter>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Sets the wall to n x n screens: the tile size follows and the tile buffer is
    // allocated again.
    void ResizeBlockSize(int n);

    int spliteSize() const { return m_nSpliteSize; }
    int tileWidth() const { return m_nTileWidth; }
    int tileHeight() const { return m_nTileHeight; }
    bool hasTileBuffer() const { return m_pTile != nullptr; }

private:
    int m_nTileWidth;
    int m_nTileHeight;
    int m_nSpliteSize = 3;
    ZeroedArray<uint32_t> m_pTile;  // tile width x tile height pixels; none until first use
};

}  // namespace morvane

#endif
