#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "effects/mosaic/Mosaics.h"
#include "support.h"

namespace morvane {
namespace mosaic {
namespace {

// The mean of the block [x0, x0 + bw) x [y0, y0 + bh) of f, byte by byte.
void expectBlockMean(const Frame& src, const Frame& out, int w, int x0, int y0, int bw, int bh) {
    for (int k = 0; k < 4; ++k) {
        unsigned sum = 0;
        for (int y = y0; y < y0 + bh; ++y)
            for (int x = x0; x < x0 + bw; ++x) sum += px(src, w, x, y)[k];
        const unsigned mean = sum / static_cast<unsigned>(bw * bh);
        for (int y = y0; y < y0 + bh; ++y)
            for (int x = x0; x < x0 + bw; ++x)
                ASSERT_EQ(px(out, w, x, y)[k], mean) << "block at " << x0 << "," << y0 << " pixel "
                                                     << x << "," << y << " byte " << k;
    }
}

TEST(Mosaics, DefaultBlocksOnTenByTenIncludePartialBlocks) {
    CMosaics fx(10, 10);
    const Frame src = noiseFrame(10, 10, 1);
    const Frame out = render(fx, src, block(24, {3, 3}));
    const int starts[] = {0, 4, 8};
    for (int by : starts)
        for (int bx : starts)
            expectBlockMean(src, out, 10, bx, by, bx == 8 ? 2 : 4, by == 8 ? 2 : 4);
}

TEST(Mosaics, UnevenBlocksAndSidesLargerThanTheFrame) {
    struct Case {
        double vx, vy;
        int bw, bh;
    } cases[] = {{2, 0, 3, 1}, {0, 4, 1, 5}, {99, 99, 100, 100}, {1e12, 7, 1 << 30, 8}};
    const int w = 11, h = 7;
    const Frame src = noiseFrame(w, h, 2);
    for (const Case& c : cases) {
        CMosaics fx(w, h);
        const Frame out = render(fx, src, block(24, {c.vx, c.vy}));
        for (int y0 = 0; y0 < h; y0 += c.bh)
            for (int x0 = 0; x0 < w; x0 += c.bw) {
                const int bw = c.bw < w - x0 ? c.bw : w - x0;
                const int bh = c.bh < h - y0 ? c.bh : h - y0;
                expectBlockMean(src, out, w, x0, y0, bw, bh);
            }
    }
}

TEST(Mosaics, OnePixelBlocksCopyAndSidesBelowOneCountAsOne) {
    const Frame src = noiseFrame(9, 5, 3);
    for (double v : {0.0, -1.0, -5.0, -1e300}) {
        CMosaics fx(9, 5);
        EXPECT_EQ(render(fx, src, block(24, {v, v})), src) << v;
        EXPECT_EQ(fx.blockWidth(), 1);
        EXPECT_EQ(fx.blockHeight(), 1);
    }
}

TEST(Mosaics, TinyFrames) {
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 1}, {1, 3}};
    for (const auto& s : sizes) {
        CMosaics fx(s[0], s[1]);
        const Frame src = noiseFrame(s[0], s[1], 4);
        const Frame out = render(fx, src, block(24, {3, 3}));
        expectBlockMean(src, out, s[0], 0, 0, s[0], s[1]);
    }
}

TEST(Mosaics, AverageAndFillBlock) {
    // Pixels as words: bytes 10, 20, 30, 255 and 11, 21, 31, 0, etc.
    unsigned int pix[6];
    const unsigned char bytes[6][4] = {{10, 20, 30, 255}, {11, 21, 31, 0}, {99, 99, 99, 99},
                                       {13, 23, 33, 255}, {14, 24, 34, 1}, {99, 99, 99, 99}};
    std::memcpy(pix, bytes, sizeof pix);
    const unsigned int mean = CMosaics::Average(pix, 2, 2, 3);
    unsigned char m[4];
    std::memcpy(m, &mean, 4);
    EXPECT_EQ(m[0], 12);  // (10 + 11 + 13 + 14) / 4
    EXPECT_EQ(m[1], 22);
    EXPECT_EQ(m[2], 32);
    EXPECT_EQ(m[3], 127);  // 511 / 4, truncated
    CMosaics::FillBlock(pix, 2, 2, 3, 7u);
    EXPECT_EQ(pix[0], 7u);
    EXPECT_EQ(pix[1], 7u);
    EXPECT_EQ(pix[3], 7u);
    EXPECT_EQ(pix[4], 7u);
    EXPECT_NE(pix[2], 7u);
    EXPECT_NE(pix[5], 7u);
}

TEST(Mosaics, ReportsTheLastBlockSidesMinusOne) {
    CMosaics fx(8, 8);
    _tagEffectParamsInfo i0 = describe(fx, 0), i1 = describe(fx, 1);
    EXPECT_EQ(std::wstring(i0.name), L"XBlockSize");
    EXPECT_EQ(std::wstring(i1.name), L"YBlockSize");
    EXPECT_EQ(i0.kind, 0);
    EXPECT_EQ(i0.minimum, 1);
    EXPECT_EQ(i0.maximum, 100);
    EXPECT_EQ(i0.defaultValue, 3);
    EXPECT_EQ(i1.defaultValue, 3);
    render(fx, noiseFrame(8, 8, 5), block(24, {6.7, 2.2}));
    EXPECT_EQ(describe(fx, 0).defaultValue, 6);  // trunc(7.7) - 1
    EXPECT_EQ(describe(fx, 1).defaultValue, 2);  // trunc(3.2) - 1
    const _tagEffectParamsInfo outside = describe(fx, 2);
    EXPECT_EQ(outside.kind, 0x5A5A5A5A) << "an index outside the list writes nothing";
    fx.GetParamsInfo(nullptr, 0);
}

}  // namespace
}  // namespace mosaic
}  // namespace morvane
