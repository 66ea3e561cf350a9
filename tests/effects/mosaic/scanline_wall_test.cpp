#include <gtest/gtest.h>

#include <cstring>

#include "effects/mosaic/ScanLine.h"
#include "effects/mosaic/TehRoxxFilter.h"
#include "support.h"

namespace morvane {
namespace mosaic {
namespace {

TEST(ScanLine, KeepsEveryFourthRowAndClearsTheRest) {
    const int w = 5, h = 7;
    CScanLine fx(w, h);
    const Frame src = noiseFrame(w, h, 7);
    const Frame out = render(fx, src, block(38, {}));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(px(out, w, x, y)[k], y % 4 == 0 ? px(src, w, x, y)[k] : 0)
                    << x << "," << y << " byte " << k;
    _tagEffectParamsInfo info = describe(fx, 0);
    EXPECT_EQ(info.kind, 0x5A5A5A5A) << "no parameters";
}

// Expected video wall, pixel by pixel, from the layout rules.
Frame expectedWall(const Frame& src, int w, int h) {
    const int tw = w / 4, th = h / 4;
    Frame e = src;
    auto put = [&](int x, int y, const unsigned char* p) {
        std::memcpy(e.data() + (static_cast<size_t>(y) * w + x) * 4, p, 4);
    };
    const unsigned char black[4] = {0, 0, 0, 255};
    const int cw = w - 2 * tw, ch = h - 2 * th;
    const double sx = static_cast<double>(w) / cw, sy = static_cast<double>(h) / ch;
    for (int r = 0; r < ch; ++r)
        for (int c = 0; c < cw; ++c)
            put(tw + c, th + r,
                r == 0 || c == 0 ? black
                                 : px(src, w, static_cast<int>(c * sx), static_cast<int>(r * sy)));
    auto tile = [&](int x0, int y0) {
        for (int ty = 0; ty < th; ++ty)
            for (int tx = 0; tx < tw; ++tx)
                put(x0 + tx, y0 + ty,
                    tx == 0 || ty == 0 ? black : px(src, w, tx * (w / tw), ty * (h / th)));
    };
    for (int i = 0; i < w / tw; ++i) {
        tile(i * tw, 0);
        tile(i * tw, h - th);
    }
    for (int j = 1; j <= h / th - 2; ++j) {
        tile(0, j * th);
        tile(w - tw, j * th);
    }
    return e;
}

TEST(VideoWall, SixteenByTwelveLayout) {
    const int w = 16, h = 12;
    CTehRoxxFilter fx(w, h);
    const Frame src = noiseFrame(w, h, 8);
    const Frame out = render(fx, src, block(14, {}));
    EXPECT_EQ(out, expectedWall(src, w, h));
    // Spot checks of the rules: tiles of 4 x 3 with a thumbnail sampled every 4th column and
    // 4th row, a centre of 8 x 6 sampled at half resolution.
    EXPECT_EQ(0, std::memcmp(px(out, w, 13, 10), px(src, w, 4, 4), 4));  // tile (1, 1)
    EXPECT_EQ(0, std::memcmp(px(out, w, 7, 5), px(src, w, 6, 4), 4));    // centre (3, 2)
    const unsigned char black[4] = {0, 0, 0, 255};
    EXPECT_EQ(0, std::memcmp(px(out, w, 4, 3), black, 4));   // centre corner
    EXPECT_EQ(0, std::memcmp(px(out, w, 12, 6), black, 4));  // right tile's first column
    // The second frame reuses the thumbnail buffer and follows the new source.
    const Frame src2 = noiseFrame(w, h, 9);
    EXPECT_EQ(render(fx, src2, block(14, {})), expectedWall(src2, w, h));
}

TEST(VideoWall, FullHdTilesAndCentre) {
    const int w = 1920, h = 1080;
    CTehRoxxFilter fx(w, h);
    EXPECT_EQ(fx.tileWidth(), 480);
    EXPECT_EQ(fx.tileHeight(), 270);
    const Frame src = noiseFrame(w, h, 10);
    EXPECT_EQ(render(fx, src, block(14, {})), expectedWall(src, w, h));
}

TEST(VideoWall, SidesNotMultiplesOfFourAreFullyWritten) {
    // 854 x 480 leaves columns 852, 853 between the tiles of the top and bottom bands; odd
    // small sizes leave more. Those show the source.
    const int sizes[][2] = {{854, 480}, {7, 9}, {5, 6}, {4, 4}};
    for (const auto& s : sizes) {
        CTehRoxxFilter fx(s[0], s[1]);
        const Frame src = noiseFrame(s[0], s[1], 11);
        EXPECT_EQ(render(fx, src, block(14, {})), expectedWall(src, s[0], s[1]))
            << s[0] << "x" << s[1];
    }
    CTehRoxxFilter fx(854, 480);
    const Frame src = noiseFrame(854, 480, 12);
    const Frame out = render(fx, src, block(14, {}));
    EXPECT_EQ(0, std::memcmp(px(out, 854, 852, 0), px(src, 854, 852, 0), 8));
}

TEST(VideoWall, FramesUnderFourPixelsAreCopied) {
    const int sizes[][2] = {{3, 3}, {1, 1}, {3, 40}, {40, 2}};
    for (const auto& s : sizes) {
        CTehRoxxFilter fx(s[0], s[1]);
        const Frame src = noiseFrame(s[0], s[1], 13);
        EXPECT_EQ(render(fx, src, block(14, {})), src) << s[0] << "x" << s[1];
        EXPECT_EQ(describe(fx, 0).kind, 0x5A5A5A5A) << "no parameters";
    }
}

}  // namespace
}  // namespace mosaic
}  // namespace morvane
