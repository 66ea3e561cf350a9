// Restoration looks: half-tone patterns against the index matrix, white-balance gains,
// the defogging thresholds and formulas, the atmospheric light, deblurring against a box
// blur, the denoising blur, and every look on tiny padded frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/engine_frame.h"
#include "looks/restore.h"
#include "morvane/looks.h"

namespace {

using enginetest::Frame;
using enginetest::Px;

// The ordered-dither matrix as published, indexed [x mod 8][y mod 8].
const int kM[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

int clamp255(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v)); }
int y10(const Px& p) { return (306 * p.r + 601 * p.g + 117 * p.b + 512) >> 10; }
int64_t floorDiv256(int64_t v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }

TEST(HalfTone, GreyFollowsTheMatrixWithXAsColumn) {
    const struct {
        int grey;  // Y6 of grey g is g >> 2
    } cases[] = {{0}, {128}, {160}, {255}, {3}, {250}};
    for (const auto& c : cases) {
        Frame f(19, 13);
        f.fill({static_cast<uint8_t>(c.grey), static_cast<uint8_t>(c.grey),
                static_cast<uint8_t>(c.grey), 77});
        ASSERT_EQ(BwHalfTone(f.image()), 0);
        const int y6 = c.grey >> 2;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 19; ++x) {
                const uint8_t v = y6 >= kM[x % 8][y % 8] ? 255 : 0;
                ASSERT_EQ(f.at(x, y), (Px{v, v, v, 77}))
                    << "grey " << c.grey << " at " << x << "," << y;
            }
        EXPECT_TRUE(f.outsideIntact());
    }
    // The counts of a full cell: black leaves the one M = 0 pixel white (the rule is >=),
    // mid-grey whitens 33 of 64, white all.
    for (const auto& c : {std::pair<int, int>{0, 1}, {128, 33}, {255, 64}}) {
        Frame f(8, 8);
        f.fill({static_cast<uint8_t>(c.first), static_cast<uint8_t>(c.first),
                static_cast<uint8_t>(c.first), 0});
        BwHalfTone(f.image());
        int white = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) white += f.at(x, y).g == 255;
        EXPECT_EQ(white, c.second) << "grey " << c.first;
    }
    // Luma weights: pure red 255 has Y6 = (306 * 255 + 512) >> 12 = 19.
    Frame f(8, 8);
    f.fill({0, 0, 255, 5});
    BwHalfTone(f.image());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(f.at(x, y).r, 19 >= kM[x][y] ? 255 : 0);
}

TEST(HalfTone, ColourChannelsEachStrictlyAboveTheMatrix) {
    Frame f(21, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 21; ++x) f.set(x, y, {0, 255, 128, static_cast<uint8_t>(x + y)});
    ASSERT_EQ(BwColorHalfTone(f.image()), 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 21; ++x) {
            const int m = kM[x % 8][y % 8];
            const Px p = f.at(x, y);
            ASSERT_EQ(p.b, 0);                  // 0 is never above M
            ASSERT_EQ(p.g, m == 63 ? 0 : 255);  // 63 is never above 63
            ASSERT_EQ(p.r, 32 > m ? 255 : 0);   // strictly: M = 32 stays black
            ASSERT_EQ(p.a, x + y);
        }
    EXPECT_TRUE(f.outsideIntact());
}

// Expected white balance of a frame: gains from the pixels of the brightest 5 % by Y10.
std::vector<uint8_t> balanceTable(int64_t sum, int64_t m) {
    float g = sum == 0 ? 2.0f : static_cast<float>(m) / static_cast<float>(sum);
    if (g > 2.0f) g = 2.0f;
    std::vector<uint8_t> t(256);
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<uint8_t>(clamp255(static_cast<int>(g * static_cast<float>(i))));
    return t;
}

TEST(WhiteBalance, NeutralAndBlackFramesStay) {
    // Frames of fewer than 20 pixels have no 5 % to speak of: their brightest pixel sets the
    // gains, so grey stays grey there as well.
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 2}, {19, 1}, {4, 5}, {23, 11}};
    for (const auto& s : sizes) {
        for (uint8_t v : {uint8_t(0), uint8_t(90), uint8_t(120), uint8_t(255)}) {
            Frame f(s.first, s.second);
            f.fill({v, v, v, 31});
            const Frame before = f;
            ASSERT_EQ(CeWhiteBalanceAuto2(f.image()), 0);
            EXPECT_EQ(f.bytes(), before.bytes())
                << s.first << "x" << s.second << " grey " << int(v);
            EXPECT_TRUE(f.outsideIntact());
        }
    }
}

TEST(WhiteBalance, SmallFramesTakeTheirGainsFromTheBrightestPixel) {
    // 19 pixels: one tinted bright pixel among dark ones sets the gains 240/200 for blue and
    // 240/220 for green; the pixel itself turns neutral.
    Frame f(19, 1);
    f.fill({10, 50, 30, 2});
    f.set(7, 0, {200, 220, 240, 1});
    ASSERT_EQ(CeWhiteBalanceAuto2(f.image()), 0);
    const auto tb = balanceTable(200, 240), tg = balanceTable(220, 240);
    for (int x = 0; x < 19; ++x) {
        const Px want = x == 7 ? Px{240, 240, 240, 1} : Px{tb[10], tg[50], 30, 2};
        ASSERT_EQ(f.at(x, 0), want) << x;
    }
    EXPECT_EQ(f.at(0, 0), (Px{12, 54, 30, 2}));
}

TEST(WhiteBalance, GainsComeFromTheBrightestPixelsOnly) {
    // 100 pixels, threshold 5: five bright tinted pixels set the gains for all.
    struct Case {
        Px bright, dark;
    } cases[] = {
        {{200, 220, 240, 1}, {10, 50, 30, 2}},
        {{60, 200, 200, 1}, {40, 40, 40, 2}},  // blue gain 200/60 is limited to 2
        {{0, 230, 250, 1}, {9, 9, 9, 2}},      // a blue sum of 0 gives 2
    };
    for (const auto& c : cases) {
        Frame f(10, 10);
        f.fill(c.dark);
        for (int x = 0; x < 5; ++x) f.set(x * 2, 3, c.bright);
        ASSERT_EQ(CeWhiteBalanceAuto2(f.image()), 0);
        const int64_t s[3] = {5 * c.bright.b, 5 * c.bright.g, 5 * c.bright.r};
        const int64_t m = std::max(s[0], std::max(s[1], s[2]));
        const auto tb = balanceTable(s[0], m), tg = balanceTable(s[1], m),
                   tr = balanceTable(s[2], m);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool isBright = y == 3 && x % 2 == 0;
                const Px in = isBright ? c.bright : c.dark;
                ASSERT_EQ(f.at(x, y), (Px{tb[in.b], tg[in.g], tr[in.r], in.a})) << x << "," << y;
            }
    }
}

TEST(WhiteBalance, LargeBrightFrameSumsDoNotOverflow) {
    // 4096 x 2200 bright pixels: each channel sum passes 2^31.
    const int w = 4096, h = 2200;
    std::vector<uint8_t> bits(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < bits.size(); i += 4) {
        bits[i] = 254;
        bits[i + 1] = 255;
        bits[i + 2] = 255;
        bits[i + 3] = 0;
    }
    AME_IMAGE img{32, w, h, 32, w * 4, static_cast<int32_t>(bits.size()), bits.data()};
    ASSERT_EQ(CeWhiteBalanceAuto2(&img), 0);
    const int64_t n = int64_t(w) * h;
    const auto tb = balanceTable(254 * n, 255 * n);
    EXPECT_EQ(bits[0], tb[254]);
    EXPECT_EQ(bits[1], 255);
    EXPECT_EQ(bits[2], 255);
    EXPECT_EQ(bits[bits.size() - 4], tb[254]);
}

// 400 pixels, 8 % = 32: 20 dark pixels of luma 20, 20 of luma 40 and the rest bright put
// the haze floor at 40 with 20 pixels below it.
Frame hazyFrame(Px darkest) {
    Frame f(20, 20);
    f.fill({200, 190, 210, 44});
    for (int x = 0; x < 20; ++x) {
        f.set(x, 5, darkest);
        f.set(x, 9, {40, 40, 40, 3});
    }
    return f;
}

TEST(Defogging, LiftsTheBlackPointFromTheHazeFloor) {
    Frame f = hazyFrame({20, 20, 20, 7});
    const Frame before = f;
    ASSERT_EQ(CeDefogging(f.image()), 0);
    // The most common level below the floor is 20.
    const float s = 1.0f - 20.0f / 255.0f;
    auto t = [&](int i) {
        return static_cast<uint8_t>(clamp255(static_cast<int>(static_cast<float>(i - 20) / s)));
    };
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const Px in = before.at(x, y);
            ASSERT_EQ(f.at(x, y), (Px{t(in.b), t(in.g), t(in.r), in.a}));
        }
    EXPECT_EQ(f.at(0, 5).g, 0);
    EXPECT_EQ(f.at(0, 9).g, 21);  // (40 - 20) / 0.92156863 = 21.7
}

TEST(Defogging, LeavesFramesWithoutHazeAlone) {
    // At least 8 % of the pixels at luma 12 or less.
    Frame dark(25, 4);
    dark.fillPattern(3);
    for (int x = 0; x < 8; ++x) dark.set(x, 1, {12, 12, 12, 0});
    // The dark pixels below the floor are coloured, not grey, so they are not haze.
    Frame coloured = hazyFrame({10, 14, 30, 7});  // luma 18, spread 20
    for (Frame* f : {&dark, &coloured}) {
        const Frame before = *f;
        ASSERT_EQ(CeDefogging(f->image()), 0);
        EXPECT_EQ(f->bytes(), before.bytes());
    }
}

TEST(Atmospheric, BrightestAmongTheDarkBrightPixels) {
    // 4000 pixels: the level, 150, is reached by the four highest dark values.
    Frame f(100, 40);
    f.fill({10, 10, 10, 5});
    f.set(3, 1, {60, 60, 60, 230});     // qualifies first, lower luma
    f.set(7, 3, {250, 250, 250, 100});  // brightest, but its dark value is below the level
    f.set(50, 4, {90, 95, 99, 210});
    f.set(60, 4, {90, 95, 99, 205});  // same luma as (50, 4) but later: not taken
    f.set(2, 10, {70, 70, 70, 150});
    AME_PIXEL out{1, 2, 3, 4};
    ASSERT_EQ(morvane::looks::estimateAtmospheric(f.image(), &out), 0);
    EXPECT_EQ(out.B, 90);
    EXPECT_EQ(out.G, 95);
    EXPECT_EQ(out.R, 99);
    EXPECT_EQ(out.A, 210);
}

TEST(Atmospheric, FallsBackToTheBrightestPixelAndLeavesBlackAlone) {
    // No dark value reaches the level: the frame's brightest pixel stands in.
    Frame f(100, 20);
    f.fill({10, 20, 30, 0});
    f.set(5, 5, {100, 100, 100, 0});
    f.set(9, 9, {101, 100, 100, 0});  // the same luma, later
    AME_PIXEL out{1, 2, 3, 4};
    morvane::looks::estimateAtmospheric(f.image(), &out);
    EXPECT_EQ(out.B, 100);
    EXPECT_EQ(out.R, 100);
    EXPECT_EQ(out.A, 0);
    // Every luma 0: nothing is written.
    Frame black(40, 30);
    black.fill({4, 0, 0, 255});
    out = {1, 2, 3, 4};
    morvane::looks::estimateAtmospheric(black.image(), &out);
    EXPECT_EQ(out.B, 1);
    EXPECT_EQ(out.A, 4);
}

TEST(Defogging2, PullsFromTheLightByTheDarkValue) {
    // 6 pixels: threshold 0, so the level is 255 and no dark value reaches it; the light is
    // the brightest pixel by luma, A = 217.
    Frame f(3, 2);
    const Px in[6] = {{200, 210, 220, 9}, {30, 60, 90, 9},  {0, 0, 0, 9},
                      {100, 100, 100, 9}, {255, 5, 128, 9}, {215, 216, 217, 9}};
    for (int i = 0; i < 6; ++i) f.set(i % 3, i / 3, in[i]);
    ASSERT_EQ(CeDefogging2(f.image()), 0);
    const int A = 217;
    for (int i = 0; i < 6; ++i) {
        const int d = std::min(in[i].b, std::min(in[i].g, in[i].r));
        const int t = d - (d >> 2), den = A > t ? A - t : 1;
        auto c = [&](int v) { return static_cast<uint8_t>(clamp255(((v - t) * A) / den)); };
        EXPECT_EQ(f.at(i % 3, i / 3),
                  (Px{c(in[i].b), c(in[i].g), c(in[i].r), static_cast<uint8_t>(d)}))
            << i;
    }
    EXPECT_TRUE(f.outsideIntact());
}

TEST(Defogging2, BlackFrameStaysBlack) {
    Frame f(50, 40);
    f.fill({0, 0, 0, 200});
    ASSERT_EQ(CeDefogging2(f.image()), 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) ASSERT_EQ(f.at(x, y), (Px{0, 0, 0, 0}));
}

TEST(Defogging3, MinimumFilteredDarkChannelAndFixedTransmission) {
    for (const auto& size : {std::pair<int, int>{31, 26}, {7, 3}, {1, 12}}) {
        const int w = size.first, h = size.second;
        Frame f(w, h);
        f.fillPattern(w * 31 + h);
        const Frame before = f;
        ASSERT_EQ(CeDefogging3(f.image()), 0);
        std::vector<int> dark(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Px p = before.at(x, y);
                dark[y * w + x] = std::min(p.b, std::min(p.g, p.r));
            }
        // Fewer than 1000 pixels: level 255, which no filtered value of this pattern
        // reaches, so the light is the first pixel of greatest luma.
        int best = 0;
        Px light{0, 0, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (y10(before.at(x, y)) > best) {
                    best = y10(before.at(x, y));
                    light = before.at(x, y);
                }
        const int A = std::max(light.b, std::max(light.g, light.r));
        auto c = [&](int v) {
            return static_cast<uint8_t>(clamp255(
                static_cast<int>(static_cast<float>(v - A) / 0.75f + static_cast<float>(A))));
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int m = 255;
                for (int yy = std::max(y - 5, 0); yy <= std::min(y + 5, h - 1); ++yy)
                    for (int xx = std::max(x - 5, 0); xx <= std::min(x + 5, w - 1); ++xx)
                        m = std::min(m, dark[yy * w + xx]);
                const Px p = before.at(x, y);
                ASSERT_EQ(f.at(x, y), (Px{c(p.b), c(p.g), c(p.r), static_cast<uint8_t>(m)}))
                    << w << "x" << h << " " << x << "," << y;
            }
        EXPECT_TRUE(f.outsideIntact());
    }
}

// in + (in - blurred) * (k - 256) / 256 against a given blurred copy.
void expectExtrapolated(const Frame& in, const Frame& blurred, const Frame& out, int64_t k) {
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            const Px a = in.at(x, y), b = blurred.at(x, y);
            auto c = [&](int i, int bl) {
                return static_cast<uint8_t>(clamp255(floorDiv256(bl * (256 - k) + i * k)));
            };
            ASSERT_EQ(out.at(x, y), (Px{c(a.b, b.b), c(a.g, b.g), c(a.r, b.r), a.a}))
                << x << "," << y << " k " << k;
        }
}

TEST(Deblur, ExtrapolatesAwayFromTheBoxBlur) {
    // A two-level frame without a record: radius 6, k = 384. A wide frame: radius 1600 / 160.
    for (const auto& c : {std::pair<int, int>{37, 21}, {1600, 6}}) {
        Frame f(c.first, c.second);
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x)
                f.set(x, y, (x / 5 + y / 3) % 2 ? Px{200, 180, 160, 66} : Px{40, 60, 80, 66});
        Frame blurred = f;
        ASSERT_EQ(ImageMeanBlurStandard(blurred.image(), c.first >= 960 ? 10 : 6), 0);
        const Frame before = f;
        ASSERT_EQ(CeDeblurByExtrapolation_BGRA(f.image(), nullptr), 0);
        expectExtrapolated(before, blurred, f, 384);
        EXPECT_TRUE(f.outsideIntact());
    }
}

TEST(Deblur, RecordSuppliesTheBufferAndTheWeight) {
    Frame f(13, 9);
    f.fillPattern(5);
    const Frame before = f;
    // Blur flag 0: the buffer already holds the "blurred" frame and is used as it is.
    Frame given(13, 9);
    given.fillPattern(6);
    for (int64_t k :
         {int64_t(512), int64_t(-100), int64_t(256), int64_t(1) << 30, -(int64_t(1) << 31)}) {
        Frame out = before;
        Frame buf = given;
        AME_DEBLUR rec{buf.pixelPtr(0, 0), 0, static_cast<int32_t>(k)};
        ASSERT_EQ(CeDeblurByExtrapolation_BGRA(out.image(), &rec), 0);
        expectExtrapolated(before, given, out, k);
    }
    // Blur flag set: the buffer receives the blurred frame.
    Frame buf(13, 9);
    Frame blurred = before;
    ImageMeanBlurStandard(blurred.image(), 6);
    AME_DEBLUR rec{buf.pixelPtr(0, 0), 1, 300};
    ASSERT_EQ(CeDeblurByExtrapolation_BGRA(f.image(), &rec), 0);
    expectExtrapolated(before, blurred, f, 300);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(buf.at(x, y), blurred.at(x, y));
    // A record without a buffer is refused before anything is written.
    Frame g = before;
    AME_DEBLUR none{nullptr, 1, 384};
    EXPECT_EQ(CeDeblurByExtrapolation_BGRA(g.image(), &none), -4);
    EXPECT_EQ(g.bytes(), before.bytes());
}

TEST(DeNoise, BlursTheWholeFrameAndKeepsTheRecord) {
    for (const auto& c : {std::pair<int, int>{17, 9}, {6, 5}, {1, 1}}) {
        Frame f(c.first, c.second);
        f.fillPattern(9);
        Frame expected = f;
        ASSERT_EQ(GaussBlurBGRA(expected.image(), 2), 0);
        const AME_IMAGE rec = *f.image();
        ASSERT_EQ(CeDeNoise(f.image()), 0);
        EXPECT_EQ(f.bytes(), expected.bytes());
        EXPECT_EQ(f.image()->height, rec.height);
        EXPECT_EQ(f.image()->width, rec.width);
    }
}

TEST(RestorationLooks, TinyFramesAndNullRecords) {
    using Look = int (*)(AME_IMAGE*);
    const Look looks[] = {
        CeWhiteBalanceAuto2, CeDefogging,
        CeDefogging2,        CeDefogging3,
        CeDeNoise,           BwHalfTone,
        BwColorHalfTone,     [](AME_IMAGE* i) { return CeDeblurByExtrapolation_BGRA(i, nullptr); }};
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 2}, {3, 1}, {1, 3}, {7, 5}, {12, 1}};
    for (Look look : looks) {
        for (const auto& s : sizes) {
            Frame f(s.first, s.second);
            f.fillPattern(s.first * 7 + s.second);
            EXPECT_EQ(look(f.image()), 0);
            EXPECT_TRUE(f.outsideIntact());
        }
        EXPECT_EQ(look(nullptr), -1);
        AME_IMAGE empty{32, 0, 0, 32, 0, 0, nullptr};
        EXPECT_EQ(look(&empty), -1);
    }
}

}  // namespace
