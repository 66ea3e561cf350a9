// The local looks: the sliding-window equalisation against a direct count, and the
// block-average light map against its geometry written out plainly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hdr_support.h"

namespace {

using namespace hdrtest;

// CeHDRCloud2 by direct counting over each clamped 11 x 11 window of the input luma.
Frame cloud2Reference(const Frame& in) {
    const int w = in.width(), h = in.height(), r = 5;
    Frame out = in;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int own = studioLuma(in.at(x, y));
            int64_t n = 0, below = 0;
            int mn = 235;
            for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); ++yy)
                for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); ++xx) {
                    const int l = studioLuma(in.at(xx, yy));
                    ++n;
                    below += (l >= 16 && l <= own);
                    mn = std::min(mn, l);
                }
            out.set(x, y, rebuilt(in.at(x, y), int(below * 219 / n + mn), 205));
        }
    return out;
}

TEST(HdrLocal, Cloud2MatchesADirectCount) {
    const int sizes[][2] = {{23, 17}, {4, 30}, {12, 1}};
    for (const auto& s : sizes) {
        Frame in = picture(s[0], s[1], 20);
        Frame out = in;
        ASSERT_EQ(CeHDRCloud2(out.image()), 0);
        EXPECT_TRUE(out.outsideIntact());
        const Frame want = cloud2Reference(in);
        for (int y = 0; y < s[1]; ++y)
            for (int x = 0; x < s[0]; ++x) ASSERT_EQ(out.at(x, y), want.at(x, y)) << x << "," << y;
    }
}

TEST(HdrLocal, Cloud2LiftsUniformWindowsPast235) {
    // A flat window counts every pixel: Y' = 219 + Y, clipped only by the rebuild.
    Frame f(5, 5);
    f.fill({30, 40, 50, 0});
    const Px p = f.at(0, 0);
    ASSERT_EQ(CeHDRCloud2(f.image()), 0);
    EXPECT_EQ(f.at(2, 2), rebuilt(p, 219 + studioLuma(p), 205));
}

TEST(HdrLocal, CloudIsTheRadiusFiveEqualisation) {
    Frame a = picture(19, 13), b = a;
    ASSERT_EQ(CeHDRCloud(a.image()), 0);
    ASSERT_EQ(HistEqualLHE(b.image(), 5), 0);
    EXPECT_EQ(a.bytes(), b.bytes());
}

// The light map of HdrAverageLight written out from its definition.
std::vector<int> lightMap(const Frame& in) {
    const int w = in.width(), h = in.height(), bw = w / 16, bh = h / 16;
    int mean[16][16];
    int lo = 235, hi = 16;
    for (int by = 0; by < 16; ++by)
        for (int bx = 0; bx < 16; ++bx) {
            int64_t s = 0;
            for (int y = by * bh; y < (by + 1) * bh; ++y)
                for (int x = bx * bw; x < (bx + 1) * bw; ++x) s += studioLuma(in.at(x, y));
            mean[by][bx] = int(s / (bw * bh));
            lo = std::min(lo, mean[by][bx]);
            hi = std::max(hi, mean[by][bx]);
        }
    std::vector<int> map(size_t(w) * h);
    auto key = [&](int k, int x) {
        const int c = x / bw;
        auto a = [&](int cc) { return (mean[k][cc] - lo) * 219 / (hi - lo) + 16; };
        if (c >= 16) return a(15);
        const int prev = c == 0 ? 128 : a(c - 1);
        return (bw * prev + (x - c * bw) * (a(c) - prev)) / bw;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v;
            if (y % bh == 0 && y <= 15 * bh)
                v = key(y / bh, x);
            else if (y < 15 * bh)
                v = (key(y / bh, x) * (bh - y % bh) + key(y / bh + 1, x) * (y % bh)) / bh;
            else
                v = (key(15, x) * (h - y) + (y - 15 * bh) * 128) / (h - 15 * bh);
            map[size_t(y) * w + x] = v;
        }
    return map;
}

int mapped(int luma, int a) {
    const float p = float(luma - 16) / 219.0f, e = float(a) / 128.0f;
    return int(float(std::pow(double(p), double(e))) * 219.0f + 16.0f);
}

TEST(HdrLocal, AverageLightFollowsItsMap) {
    // 37 x 53: blocks of 2 x 3 pixels, five columns and five rows beyond them.
    Frame in = picture(37, 53, 12);
    const std::vector<int> map = lightMap(in);
    Frame out = in;
    ASSERT_EQ(HdrAverageLight(out.image()), 0);
    EXPECT_TRUE(out.outsideIntact());
    for (int y = 0; y < 53; ++y)
        for (int x = 0; x < 37; ++x) {
            const Px p = in.at(x, y);
            const int a = map[size_t(y) * 37 + x];
            if (x < 32 && y < 48) {
                ASSERT_EQ(out.at(x, y), rebuilt(p, mapped(studioLuma(p), a), 205)) << x << "," << y;
            } else {
                Px kept = p;
                kept.a = uint8_t(a);
                ASSERT_EQ(out.at(x, y), kept) << x << "," << y;
            }
        }
}

TEST(HdrLocal, AverageLightRefusesNarrowFrames) {
    for (int w : {15, 40}) {
        Frame f = picture(w, w == 15 ? 40 : 15);
        const Frame before = f;
        EXPECT_EQ(HdrAverageLight(f.image()), -6);
        EXPECT_EQ(f.bytes(), before.bytes());
    }
}

TEST(HdrLocal, AverageLightWithEqualBlocksIsNeutralWhateverTheAlpha) {
    // Every block has the same mean: no map. The exponent is 1 (map value 128), not the
    // frame's own alpha, so luma stays except where float rounding drops it (127 -> 126).
    Px at127{0, 0, 0, 0};
    bool found = false;
    for (int v = 0; v < 256 && !found; ++v)
        for (int b = 0; b < 256 && !found; b += 5)
            if (studioLuma({uint8_t(b), uint8_t(v), uint8_t(v), 0}) == 127) {
                at127 = {uint8_t(b), uint8_t(v), uint8_t(v), 0};
                found = true;
            }
    ASSERT_TRUE(found);
    EXPECT_EQ(mapped(127, 128), 126);
    for (uint8_t alpha : {uint8_t(0), uint8_t(128), uint8_t(255)}) {
        Px p = at127;
        p.a = alpha;
        Frame f(34, 33);
        f.fill(p);
        ASSERT_EQ(HdrAverageLight(f.image()), 0);
        EXPECT_EQ(f.at(0, 0), rebuilt(p, 126, 205)) << int(alpha);
        EXPECT_EQ(f.at(31, 31), rebuilt(p, 126, 205)) << int(alpha);
        EXPECT_EQ(f.at(32, 0), p) << int(alpha);  // outside the blocks: untouched
        EXPECT_EQ(f.at(0, 32), p) << int(alpha);
    }
}

}  // namespace
