// Contrast-limited adaptive histogram equalisation: clip and map rules, band layout, the
// wrappers' size limits and the two small-tile faults.
#include <gtest/gtest.h>

#include <vector>

#include "support/engine_frame.h"
#include "looks/clahe.h"
#include "looks/toolkit.h"

namespace {

using enginetest::Frame;
using enginetest::Px;
using morvane::looks::ClaheGray;

TEST(Clahe, UniformTilesMapByTheClipRule) {
    // 17 x 17 tiles of level 128, grey range 0..255: clip 4, one count to each other level,
    // so every map sends 128 to 132 x 255 / 289 = 116.
    std::vector<uint8_t> plane(34 * 34, 128);
    ASSERT_EQ(ClaheGray(plane.data(), 34, 34, 2, 2, 255, 0), 0);
    // Bands of 8, 17 and 8 cover 33 of the 34 rows and columns; the last keep their value.
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 34; ++x)
            ASSERT_EQ(plane[size_t(y) * 34 + x], (x == 33 || y == 33) ? 128 : 116) << x << "," << y;
}

TEST(Clahe, BandsLeaveAnUncoveredLastRow) {
    // 130 rows in 8 tile rows: th 17, last 11, bands 8, 17 x 6, 14, 5 = 129 rows.
    std::vector<uint8_t> plane(130 * 32);
    for (size_t i = 0; i < plane.size(); ++i) plane[i] = uint8_t(i * 37);
    std::vector<uint8_t> before = plane;
    ASSERT_EQ(ClaheGray(plane.data(), 130, 32, 2, 8, 255, 0), 0);
    for (int x = 0; x < 32; ++x) EXPECT_EQ(plane[129 * 32 + x], before[129 * 32 + x]) << x;
    int changed = 0;
    for (int x = 0; x < 32; ++x) changed += plane[128 * 32 + x] != before[128 * 32 + x];
    EXPECT_GT(changed, 0);
}

TEST(Clahe, ArgumentChecks) {
    std::vector<uint8_t> plane(64 * 64, 9), same = plane;
    EXPECT_EQ(ClaheGray(nullptr, 64, 64, 4, 4, 255, 0), -1);
    EXPECT_EQ(ClaheGray(plane.data(), 64, 64, 4, 4, 10, 10), -3);  // empty range
    EXPECT_EQ(ClaheGray(plane.data(), 64, 64, 4, 4, 300, 0), -3);  // beyond a byte
    EXPECT_EQ(ClaheGray(plane.data(), 64, 64, 1, 1, 255, 0), -3);  // 1 counts as 8: 8-pixel tiles
    EXPECT_EQ(plane, same);
    EXPECT_EQ(ClaheGray(plane.data(), 64, 64, 17, 4, 255, 0), -3);  // 17 counts as 8
    EXPECT_EQ(ClaheGray(plane.data(), 64, 64, 4, 4, 255, 0), 0);
}

TEST(Clahe, WrapperSizeLimits) {
    Frame narrow(47, 200), same(47, 200);
    narrow.fillPattern(1);
    same.fillPattern(1);
    EXPECT_EQ(ClaheYchannel(narrow.image()), -3);
    EXPECT_EQ(narrow.bytes(), same.bytes());
    Frame small(48, 48);
    small.fillPattern(2);
    EXPECT_EQ(ClaheYchannel(small.image()), 0);  // a 3 x 3 grid of 16 x 16 tiles
    EXPECT_TRUE(small.outsideIntact());
    Frame grey(120, 200), grey2(120, 200);
    grey.fillPattern(3);
    grey2.fillPattern(3);
    EXPECT_EQ(ClaheGrayImage(grey.image()), -3);  // 8 tiles of 15 columns
    EXPECT_EQ(grey.bytes(), grey2.bytes());
    EXPECT_EQ(ClaheGrayImage(nullptr), -1);
}

// A grey pixel rebuilt from studio luma y: its Cb and Cr are both -1 ((-10 g) >> 20).
Px studioGrey(int y) {
    auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return {clamp((305140 * y - 529010 - 4882240) >> 18),
            clamp((305140 * y + 213120 + 102500 - 4882240) >> 18),
            clamp((305140 * y - 418380 - 4882240) >> 18), 255};
}

// ClaheYchannel's grid: min(side / 16, 8) tiles each way. Every tile of the fixture is one
// grey level, so with the right grid each tile's histogram is one full bin of n pixels: clip
// (n / 220) x 4 = 4 for the tile sizes below, one count to each of the other 219 studio levels,
// the rest dropped, and the level v maps to (v - 15 + 3) x 219 / n + 16. The corner of every
// sub-block takes its own tile's map exactly.
TEST(Clahe, YchannelGridFollowsTheFrameSize) {
    const struct {
        int w, h, nx, ny;
    } cases[] = {{48, 48, 3, 3},    // 16 x 16 tiles, n = 256
                 {160, 64, 8, 4},   // 10 columns would fit: capped at 8 tiles of 20, n = 320
                 {64, 160, 4, 8}};  // and 8 rows of 20
    for (const auto& c : cases) {
        const int tw = c.w / c.nx, th = c.h / c.ny, n = tw * th;
        auto grey = [&](int x, int y) { return 30 + 12 * (x / tw) + 25 * (y / th); };
        Frame f(c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const uint8_t g = uint8_t(grey(x, y));
                f.set(x, y, {g, g, g, 255});
            }
        ASSERT_EQ(ClaheYchannel(f.image()), 0);
        // Sub-blocks start at 0, then half a tile and every tile after it.
        std::vector<int> xs = {0}, ys = {0};
        for (int x = tw / 2; x < c.w; x += tw) xs.push_back(x);
        for (int y = th / 2; y < c.h; y += th) ys.push_back(y);
        for (int y : ys)
            for (int x : xs) {
                const int v = ((900720 * grey(x, y)) >> 20) + 16;  // studio luma of the tile
                EXPECT_EQ(f.at(x, y), studioGrey((v - 12) * 219 / n + 16))
                    << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }
}

TEST(Clahe, NarrowLastTilesKeepTheirDetail) {
    // 121 x 48: nx = 7, tiles of 18 columns and a last one of 13; that tile has fewer pixels
    // (208) than studio levels (220), which would clip every level to 0.
    Frame f(121, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 121; ++x) {
            const uint8_t v = uint8_t(40 + (x * 7 + y * 3) % 180);
            f.set(x, y, {v, v, v, 255});
        }
    ASSERT_EQ(ClaheYchannel(f.image()), 0);
    int distinct = 0;
    for (int x = 115; x < 121; ++x) distinct += f.at(x, 20).g != f.at(115, 20).g;
    EXPECT_GT(distinct, 0);  // not all one level
}

TEST(Clahe, MapsStayWithinTheGreyRange) {
    // Each 32 x 32 tile: 20 levels of 17 pixels, the other 684 at 255. The two rounds leave
    // more counts than pixels; without the bound white would wrap to 3.
    std::vector<uint8_t> plane(256 * 256);
    for (int ty = 0; ty < 8; ++ty)
        for (int tx = 0; tx < 8; ++tx)
            for (int i = 0; i < 1024; ++i) {
                const int x = tx * 32 + i % 32, y = ty * 32 + i / 32;
                plane[size_t(y) * 256 + x] = uint8_t(i < 340 ? (i / 17) * 12 : 255);
            }
    ASSERT_EQ(ClaheGray(plane.data(), 256, 256, 8, 8, 255, 0), 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int i = (y % 32) * 32 + x % 32;
            if (i >= 340) {
                ASSERT_GT(plane[size_t(y) * 256 + x], 128) << x << "," << y;
            }
        }
}

}  // namespace
