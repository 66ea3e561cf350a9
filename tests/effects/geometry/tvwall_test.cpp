// The video-wall effect (15): the tile, its placement, what lies past the last whole tile,
// wall sizes with no whole tile, and the tile buffer's life.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "effects/geometry/TVWallFilter.h"
#include "plugin/reset.h"
#include "framework/zeroed_buffer.h"
#include "layouts_support.h"

namespace {

using morvane::CTVWallFilter;
using namespace layouts_test;

// The wall of tiles tw x th drawn from src, the source past the last whole tile.
Frame wallReference(const Frame& src, int w, int h, int tw, int th) {
    const int rs = h / th, cs = w / tw;
    const int across = w / tw, down = h / th;
    return expected(w, h, [&](int x, int y) {
        if (x >= across * tw || y >= down * th) return pixel(src, w, x, y);
        const int c = x % tw, r = y % th;
        return (c == 0 || r == 0) ? kBlack : pixel(src, w, c * cs, r * rs);
    });
}

TEST(TVWall, ThreeByThreeOn640x480LeavesTheLastColumnToTheSource) {
    const int w = 640, h = 480;
    const Frame src = noiseFrame(w, h, 3);
    CTVWallFilter wall(w, h);
    const Frame got = render(wall, src, block(15, {3}));
    EXPECT_EQ(wall.tileWidth(), 213);
    EXPECT_EQ(wall.tileHeight(), 160);
    EXPECT_EQ(firstDifference(got, wallReference(src, w, h, 213, 160), w), "");
    // Spot checks of the layout: black lines start each tile, column 639 is the source's.
    EXPECT_EQ(pixel(got, w, 213, 7), kBlack);
    EXPECT_EQ(pixel(got, w, 5, 320), kBlack);
    EXPECT_EQ(pixel(got, w, 214 + 1, 161), pixel(src, w, 2 * 3, 1 * 3));
    for (int y : {0, 100, 479}) EXPECT_EQ(pixel(got, w, 639, y), pixel(src, w, 639, y));
}

TEST(TVWall, SmallOddFramesTileAsManyWholeTilesAsFit) {
    struct Case {
        int w, h, n, tw, th;
    };
    // 10 x 10 in 4 x 4 screens has tiles of 2 x 2: five of them fit across and down.
    const Case cases[] = {{17, 9, 4, 4, 2}, {10, 10, 4, 2, 2}, {7, 5, 2, 3, 2},
                          {9, 7, 8, 1, 0},  {13, 11, 5, 2, 2}, {5, 3, 1, 5, 3}};
    for (const Case& c : cases) {
        const Frame src = noiseFrame(c.w, c.h, 11);
        CTVWallFilter wall(c.w, c.h);
        const Frame got = render(wall, src, block(15, {double(c.n)}));
        EXPECT_EQ(wall.tileWidth(), c.tw);
        EXPECT_EQ(wall.tileHeight(), c.th);
        const Frame want = c.th == 0 ? src : wallReference(src, c.w, c.h, c.tw, c.th);
        EXPECT_EQ(firstDifference(got, want, c.w), "") << c.w << "x" << c.h << " n " << c.n;
    }
}

TEST(TVWall, WallsWithoutAWholeTileCopyTheSource) {
    // Below one screen counts as one: a single tile of the whole frame. More screens than
    // pixels leave no whole tile, and the frame passes through.
    const int w = 6, h = 4;
    const Frame src = noiseFrame(w, h, 12);
    for (double n : {0.0, -5.0, 1.0, std::numeric_limits<double>::quiet_NaN(), -1e300}) {
        CTVWallFilter wall(w, h);
        EXPECT_EQ(render(wall, src, block(15, {n})), wallReference(src, w, h, w, h)) << n;
    }
    for (double n : {5.0, 7.0, 1e300, double(INT_MAX)}) {
        CTVWallFilter wall(w, h);
        EXPECT_EQ(render(wall, src, block(15, {n})), src) << n;
    }
}

TEST(TVWall, KeepsItsTileUntilTheSizeChanges) {
    const int w = 12, h = 9;
    const Frame a = noiseFrame(w, h, 1), b = noiseFrame(w, h, 2);
    CTVWallFilter wall(w, h);
    EXPECT_FALSE(wall.hasTileBuffer());
    render(wall, a, block(15, {3}));
    EXPECT_TRUE(wall.hasTileBuffer());
    // Each frame samples its own source; the size may change between frames.
    EXPECT_EQ(render(wall, b, block(15, {3})), wallReference(b, w, h, 4, 3));
    EXPECT_EQ(render(wall, a, block(15, {2})), wallReference(a, w, h, 6, 4));
    EXPECT_EQ(wall.spliteSize(), 2);
    wall.ResizeBlockSize(4);
    EXPECT_EQ(wall.spliteSize(), 4);
    EXPECT_EQ(wall.tileWidth(), 3);
    EXPECT_EQ(wall.tileHeight(), 2);
    EXPECT_EQ(render(wall, b, block(15, {4})), wallReference(b, w, h, 3, 2));
}

TEST(TVWall, AFailedTileAllocationPassesTheFrameThrough) {
    morvane::resetProcessStateForTests();
    const int w = 12, h = 9;
    const Frame src = noiseFrame(w, h, 4);
    CTVWallFilter wall(w, h);
    morvane::zeroedAllocationFailuresForTests() = 1;
    EXPECT_EQ(render(wall, src, block(15, {3})), src);
    EXPECT_FALSE(wall.hasTileBuffer());
    // The next frame tries again.
    EXPECT_EQ(render(wall, src, block(15, {3})), wallReference(src, w, h, 4, 3));
    morvane::resetProcessStateForTests();
}

TEST(TVWall, DescribesTheWallSizeReportingTheLastFrame) {
    CTVWallFilter wall(17, 9);
    const Described presets[] = {{L"SpliteSize", 0, 2, 3, 8}};
    expectDescriptions(wall, presets);
    render(wall, noiseFrame(17, 9), block(15, {5}));
    const Described after[] = {{L"SpliteSize", 0, 2, 5, 8}};
    expectDescriptions(wall, after);

    Frame src = noiseFrame(3, 2), dst(src.size(), kUnwritten);
    _tagEffectParams p = block(15, {2});
    CTVWallFilter small(3, 2);
    small.DoEffect(nullptr, dst.data(), &p);
    small.DoEffect(src.data(), nullptr, &p);
    small.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_TRUE(untouched(dst));
}

}  // namespace
