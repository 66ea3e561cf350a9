// Per-pixel and per-row filters, pixel-exact on small padded frames with a canary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/filters/pixelmaps.h"
#include "support/engine_frame.h"
#include "framework/random.h"
#include "plugin/reset.h"

using namespace enginetest;

namespace {

// Compares filter output, pixel by pixel, with references written out plainly in the tests. A test
// fills a padded Frame, keeps a copy of it, runs the filter in place and works out the expected
// pixels from the copy. Most runs go through run(), which uses a new instance for each call. Tests
// that look at presets, cached memory or a retry hold their own Instance, because that state has
// to outlive the call.
class PixelMaps : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
    void TearDown() override { morvane::failEngineAllocationsForTests(0); }
};

int clampByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
// Rounds towards minus infinity, where plain integer division would round towards zero: -1 gives
// -1 here, not 0. The tint formula needs this because its intermediate values can be negative.
int floorDiv256(int v) { return static_cast<int>(std::floor(v / 256.0)); }
Px grey(int g, uint8_t a) { return {uint8_t(g), uint8_t(g), uint8_t(g), a}; }

// Runs engine id on f through the interface, after set(inst).
int run(int id, Frame& f, const std::function<void(AME_INST*)>& set = nullptr) {
    // The callback runs after creation and before the effect, so its values replace the defaults
    // but can still be overwritten by a filter's own presets. The instance is released on return,
    // so nothing carries over to the next run.
    Instance inst(id);
    if (set) set(inst.get());
    return ExcuteAmEffect(inst.get(), f.image(), nullptr);
}

using PointMap = std::function<Px(Px)>;

// One filter id with the param1 to set and the pixel map it must equal. The name appears in
// failure messages.
struct PointCase {
    const char* name;
    int id;
    int param1;
    PointMap expect;
};

Px solarize(Px p) {
    // Values from 128 up are mirrored around 128: 128 stays 128, 200 becomes 56 and 255 becomes 1.
    auto t = [](int v) { return uint8_t(v < 128 ? v : 256 - v); };
    return {t(p.b), t(p.g), t(p.r), p.a};
}

Px temperature(Px p, int param1) {
    // The shift is zero at param1 50. At 65, d is 45, so blue loses 45, green loses 22 and red
    // gains 45; at 30, d is -60 and the directions reverse.
    const int d = 3 * param1 - 150;
    return {uint8_t(clampByte(p.b - d)), uint8_t(clampByte(p.g - int(std::floor(d / 2.0)))),
            uint8_t(clampByte(p.r + d)), p.a};
}

Px oneColor(Px p, int cb, int cg, int cr) {
    // u and v depend on the tint alone, and the pixel enters through y, which is kept scaled by
    // 256 until the last division. For tint 255, 0, 0, u is 111 and v is -18. A black pixel then
    // has y = 255, and its blue becomes (255 + 516 * 111) / 256 = 224, while green and red come
    // out negative and clamp to 0.
    const int u = floorDiv256(112 * cb - 74 * cg - 38 * cr);
    const int v = floorDiv256(112 * cr - 94 * cg - 18 * cb);
    const int y = (19668 * p.r + 38442 * p.g + 7450 * p.b + 65535) / 256;
    return {uint8_t(clampByte(floorDiv256(y + 516 * u))),
            uint8_t(clampByte(floorDiv256(y - 100 * u - 208 * v))),
            uint8_t(clampByte(floorDiv256(y + 408 * v))), p.a};
}

// The weights add up to 255, so the added 255 is what lets white stay white: (255 * 255 + 255) /
// 256 = 255. Black still gives 0.
int luma(Px p) { return (76 * p.r + 150 * p.g + 29 * p.b + 255) / 256; }
// A cheaper grey with green counted twice; the sum is at most 1020, so the result stays within 0
// to 255.
int quick(Px p) { return (p.b + 2 * p.g + p.r) / 4; }

// Every point map against its formula, over a frame holding many byte combinations.
TEST_F(PixelMaps, PointMapsMatchTheirFormulas) {
    std::vector<PointCase> cases = {
        {"grey", 11, 50, [](Px p) { return grey(luma(p), p.a); }},
        {"binary", 12, 37, [](Px p) { return grey(quick(p) >= 37 * 256 / 100 ? 255 : 0, p.a); }},
        {"xray", 13, 50, [](Px p) { return grey(255 - quick(p), p.a); }},
        {"negative", 14, 50,
         [](Px p) {
             return Px{uint8_t(255 - p.b), uint8_t(255 - p.g), uint8_t(255 - p.r), p.a};
         }},
        {"thermal", 15, 50,
         [](Px p) {
             const int s = p.b + 2 * p.g + p.r, g = s / 4;
             return s < 512 ? Px{uint8_t(g), uint8_t(g), 0, p.a}
                            : Px{0, uint8_t(255 - g), uint8_t(g), p.a};
         }},
        {"tritone", 16, 50,
         [](Px p) {
             const int i = (p.b + 2 * p.g + p.r) / 64;
             return i < 5 ? Px{0, 0, 255, p.a} : i < 10 ? Px{0, 255, 0, p.a} : Px{255, 0, 0, p.a};
         }},
        {"tritone2", 17, 50,
         [](Px p) {
             const int i = (p.b + 2 * p.g + p.r) / 64;
             return i < 5    ? Px{255, 0, 255, p.a}
                    : i < 10 ? Px{0, 255, 255, p.a}
                             : Px{255, 255, 0, p.a};
         }},
        {"solarize", 18, 50, solarize},
        {"exposure", 5, 71,
         [](Px p) {
             auto t = [](int i) {
                 return uint8_t(
                     clampByte(int(std::log(i + 1.0) * 255 / std::log(256.0) + 0.5) + 21));
             };
             return Px{t(p.b), t(p.g), t(p.r), p.a};
         }},
        {"channel scaling", 43, 50,
         [](Px p) {
             return Px{uint8_t(p.b * 29 / 256), uint8_t(p.g * 150 / 256), uint8_t(p.r * 77 / 256),
                       p.a};
         }},
        {"lnk", 59, 80,
         [](Px p) {
             const int q = 20, y = luma(p);
             const int t = y < 128 ? (y * (y + q) + 255) / 256
                                   : 255 - (((255 - y) * (255 - y + q) + 255) / 256);
             return grey(t, p.a);
         }},
        {"contrast", 64, 60,
         [](Px p) {
             auto t = [](int i) {
                 const double k = (1 + 60 * 0.005) * 3.1415926;
                 const double a = std::max(-1.5707963, std::min(1.5707963, (i - 128) * k / 256));
                 return uint8_t(int(std::sin(a) * 128 + 128));
             };
             return Px{t(p.b), t(p.g), t(p.r), p.a};
         }},
        {"keep B", 7, 50,
         [](Px p) {
             return Px{p.b, 0, 0, p.a};
         }},
        {"keep G", 8, 50,
         [](Px p) {
             return Px{0, p.g, 0, p.a};
         }},
        {"keep R", 9, 50,
         [](Px p) {
             return Px{0, 0, p.r, p.a};
         }},
        {"keep A", 10, 50,
         [](Px p) {
             return Px{0, 0, 0, p.a};
         }},
        {"temperature own", 25, 99, [](Px p) { return temperature(p, 10); }},
        {"temperature 26", 26, 0, [](Px p) { return temperature(p, 30); }},
        {"temperature 27", 27, 0, [](Px p) { return temperature(p, 65); }},
        {"temperature 28", 28, 0, [](Px p) { return temperature(p, 80); }},
        {"tint 30", 30, 50, [](Px p) { return oneColor(p, 20, 190, 230); }},
        {"tint 31", 31, 50, [](Px p) { return oneColor(p, 23, 51, 92); }},
        {"tint 37", 37, 50, [](Px p) { return oneColor(p, 255, 0, 0); }},
        {"tint 39", 39, 50, [](Px p) { return oneColor(p, 0, 0, 255); }},
        {"tint 42", 42, 50, [](Px p) { return oneColor(p, 255, 255, 0); }},
    };
    for (const PointCase& c : cases) {
        Frame f(37, 29);  // 1073 pixels of varied bytes, stride above width * 4
        f.fillPattern(static_cast<uint32_t>(c.id));
        Frame before = f;
        ASSERT_EQ(run(c.id, f, [&](AME_INST* i) { i->param1 = c.param1; }), 0) << c.name;
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x)
                ASSERT_EQ(f.at(x, y), c.expect(before.at(x, y)))
                    << c.name << " at " << x << "," << y;
        EXPECT_TRUE(f.outsideIntact()) << c.name;
    }
}

TEST_F(PixelMaps, PointMapSpotValues) {
    struct Spot {
        const char* name;
        int id, param1;
        Px in, out;
    } spots[] = {
        {"solarize 127", 18, 50, {127, 128, 200, 9}, {127, 128, 56, 9}},
        {"solarize 255", 18, 50, {255, 0, 1, 9}, {1, 0, 1, 9}},
        {"thermal 511", 15, 50, {127, 128, 128, 1}, {127, 127, 0, 1}},
        {"thermal 512", 15, 50, {128, 128, 128, 1}, {0, 127, 128, 1}},
        {"tritone 4", 16, 50, {63, 64, 128, 2}, {0, 0, 255, 2}},       // 319 >> 6 = 4
        {"tritone 5", 16, 50, {64, 64, 128, 2}, {0, 255, 0, 2}},       // 320 >> 6 = 5
        {"tritone 9", 17, 50, {127, 192, 128, 2}, {0, 255, 255, 2}},   // 639 >> 6 = 9
        {"tritone 10", 17, 50, {128, 192, 128, 2}, {255, 255, 0, 2}},  // 640 >> 6 = 10
        {"binary 0", 12, 0, {0, 0, 0, 3}, {255, 255, 255, 3}},
        {"binary 100", 12, 100, {255, 255, 255, 3}, {0, 0, 0, 3}},
        {"lnk 127", 59, 100, {127, 127, 127, 4}, {64, 64, 64, 4}},
        {"lnk 128", 59, 100, {128, 128, 128, 4}, {191, 191, 191, 4}},
        {"exposure 0", 5, 50, {0, 255, 0, 5}, {0, 255, 0, 5}},
        {"exposure down", 5, 0, {0, 255, 0, 5}, {0, 205, 0, 5}},
        {"contrast middle", 64, 100, {128, 0, 255, 6}, {128, 0, 255, 6}},
        {"grey tint", 29, 50, {10, 200, 90, 7}, {146, 146, 146, 7}},
    };
    for (const Spot& s : spots) {
        Frame f(1, 1);
        f.set(0, 0, s.in);
        ASSERT_EQ(run(s.id, f,
                      [&](AME_INST* i) {
                          i->param1 = s.param1;
                          i->color[0] = i->color[1] = i->color[2] = 128;
                      }),
                  0);
        EXPECT_EQ(f.at(0, 0), s.out) << s.name;
    }
}

TEST_F(PixelMaps, TintPresetsLeaveTheColourAlpha) {
    Instance inst(33);
    // Set before the run, so the last colour check can tell a preset that skips this byte from one
    // that writes it.
    inst->color[3] = 77;
    Frame f(2, 2);
    ExcuteAmEffect(inst.get(), f.image(), nullptr);
    EXPECT_EQ(inst->color[0], 230);
    EXPECT_EQ(inst->color[1], 240);
    EXPECT_EQ(inst->color[2], 250);
    EXPECT_EQ(inst->color[3], 77);
    // The temperature presets overwrite the caller's param1 on every frame.
    Instance warm(28);
    warm->param1 = 3;
    ExcuteAmEffect(warm.get(), f.image(), nullptr);
    EXPECT_EQ(warm->param1, 80);
    Instance channel(9);
    ExcuteAmEffect(channel.get(), f.image(), nullptr);
    // The channel filter records which byte it keeps: 2 is the position of red in b, g, r order.
    EXPECT_EQ(channel->subMode, 2);
}

TEST_F(PixelMaps, EmbossAgainstThePixelToTheRight) {
    for (int param1 : {0, 35, 100}) {
        // The neighbour lies d + 1 pixels to the right, so param1 0 compares adjacent pixels and
        // 35 compares pixels four apart.
        const int d = param1 / 10;
        // In a row of d + 1 pixels no pixel has a neighbour, and in a row of d + 2 only the first
        // one does, so these widths test the limit exactly.
        for (int w : {1, d + 1, d + 2, 23}) {
            Frame f(w, 3);
            f.fillPattern(static_cast<uint32_t>(w + param1));
            Frame before = f;
            ASSERT_EQ(run(6, f, [&](AME_INST* i) { i->param1 = param1; }), 0);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x) {
                    const Px p = before.at(x, y);
                    // Pixels whose neighbour would fall past the row end become middle grey, the
                    // same value as a difference of zero.
                    int g = 128;
                    if (x + d + 1 < w) {
                        const Px q = before.at(x + d + 1, y);
                        // A weighted difference between -1020 and 1020, with green counted twice.
                        // Dividing with floor matters for negative values: v = -1 gives 127, where
                        // truncation would give 128.
                        const int v = p.r + p.b - q.b - q.r + 2 * (p.g - q.g);
                        g = clampByte(int(std::floor(v / 4.0)) + 128);
                    }
                    ASSERT_EQ(f.at(x, y), grey(g, p.a)) << w << " " << x << "," << y;
                }
            EXPECT_TRUE(f.outsideIntact());
        }
    }
}

// Flips and mirrors as permutations: expected source pixel of each destination pixel.
TEST_F(PixelMaps, FlipsAndMirrorsArePermutations) {
    struct Case {
        int id;
        std::function<std::pair<int, int>(int x, int y, int w, int h)> source;
    } cases[] = {
        {19, [](int x, int y, int w, int) { return std::make_pair(w - 1 - x, y); }},
        {20, [](int x, int y, int, int h) { return std::make_pair(x, h - 1 - y); }},
        {21, [](int x, int y, int w, int h) { return std::make_pair(w - 1 - x, h - 1 - y); }},
        {22, [](int x, int y, int w,
                int) { return std::make_pair(x < (w + 1) / 2 ? x : w - 1 - x, y); }},
        {23, [](int x, int y, int,
                int h) { return std::make_pair(x, y < (h + 1) / 2 ? y : h - 1 - y); }},
    };
    const std::pair<int, int> sizes[] = {{1, 1}, {3, 3}, {4, 3}, {5, 4}, {2, 1}, {1, 5}};
    for (const Case& c : cases)
        for (auto [w, h] : sizes) {
            Frame f(w, h);
            f.fillPattern(static_cast<uint32_t>(c.id * 100 + w * 10 + h));
            Frame before = f;
            ASSERT_EQ(run(c.id, f), 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    auto [sx, sy] = c.source(x, y, w, h);
                    ASSERT_EQ(f.at(x, y), before.at(sx, sy))
                        << "id " << c.id << " " << w << "x" << h << " at " << x << "," << y;
                }
            EXPECT_TRUE(f.outsideIntact()) << c.id;
        }
}

// Naive mosaic: each pixel's source by the block it lies in.
Px mosaicSource(const Frame& f, int x, int y, int b) {
    // wr and hr are what is left over after the whole blocks. At width 34 with b = 4, wr is 2 and
    // the right strip is columns 32 and 33.
    const int w = f.width(), h = f.height(), wr = w % b, hr = h % b;
    const bool rightStrip = x >= w - wr, bottomStrip = y >= h - hr;
    // A leftover strip one pixel wide is not averaged or replaced. In the 33 by 9 case with b = 4,
    // the last column and the last row keep their own pixels, also where they cross.
    if ((rightStrip && wr < 2) || (bottomStrip && hr < 2)) return f.at(x, y);
    const int x0 = x / b * b, y0 = y / b * b;
    // Full blocks take their centre, edge strips their top-left pixel.
    if (!rightStrip && !bottomStrip) return f.at(x0 + b / 2, y0 + b / 2);
    // Along its short side a strip starts at the leftover, and along the other side it still
    // follows the blocks. In a 34 by 10 frame with b = 4, pixel (33, 5) takes (32, 4) and the
    // corner pixel (33, 9) takes (32, 8).
    return f.at(rightStrip ? w - wr : x0, bottomStrip ? h - hr : y0);
}

TEST_F(PixelMaps, MosaicBlocksAndEdgeStrips) {
    struct Case {
        int w, h, param1, b;
    } cases[] = {{7, 5, 1, 1},   {34, 10, 25, 4}, {34, 10, 32, 4},  {33, 9, 30, 4}, {10, 10, 25, 2},
                 {9, 3, 100, 2}, {1, 1, 50, 1},   {64, 48, 640, 8}, {5, 40, 40, 1}};
    for (const Case& c : cases) {
        Frame f(c.w, c.h);
        f.fillPattern(static_cast<uint32_t>(c.w * c.h));
        Frame before = f;
        ASSERT_EQ(run(2, f, [&](AME_INST* i) { i->param1 = c.param1; }), 0);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(f.at(x, y), mosaicSource(before, x, y, c.b))
                    << c.w << "x" << c.h << " b " << c.b << " at " << x << "," << y;
        EXPECT_TRUE(f.outsideIntact());
    }
    // Block size 1 is the identity.
    Frame f(6, 4);
    f.fillPattern(3);
    Frame before = f;
    run(2, f, [](AME_INST* i) { i->param1 = 8; });
    EXPECT_EQ(f.bytes(), before.bytes());
}

TEST_F(PixelMaps, SunshineAddsLightInsideTheDiscOnly) {
    struct Case {
        int w, h, strength, radius, px, py;
    } cases[] = {{40, 30, 100, 100, 50, 50}, {40, 30, 60, 50, 0, 100}, {17, 9, 100, 80, 90, 10},
                 {40, 30, 100, 0, 50, 50},   {40, 30, 0, 100, 50, 50}, {5, 64, 100, 100, 50, 50}};
    for (const Case& c : cases) {
        Frame f(c.w, c.h);
        f.fillPattern(static_cast<uint32_t>(c.w + c.radius));
        Frame before = f;
        ASSERT_EQ(run(24, f,
                      [&](AME_INST* i) {
                          i->param1 = c.strength;
                          i->param2 = c.radius;
                          i->posX = c.px;
                          i->posY = c.py;
                      }),
                  0);
        const int m = std::min(c.w, c.h);
        const long r = c.radius * m / 200, cx = c.px * c.w / 100, cy = c.py * c.h / 100;
        const long peak = (256 - r * 256 / m) * c.strength / 100;
        int n = 1;
        while ((r * r) >> n) ++n;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const long d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                const Px p = before.at(x, y);
                Px e = p;
                if (d2 < r * r) {
                    const int add = int(((r * r - d2) * peak) >> n);
                    e = {uint8_t(clampByte(p.b + add)), uint8_t(clampByte(p.g + add)),
                         uint8_t(clampByte(p.r + add)), p.a};
                }
                ASSERT_EQ(f.at(x, y), e) << x << "," << y;
            }
        EXPECT_TRUE(f.outsideIntact());
    }
}

// The palette colour nearest to a cell's low corner; the first of equal distances wins.
int nearestIndex(const uint8_t (*colours)[3], int count, int r, int g, int b) {
    // The starting distance is above the largest possible one, 3 * 255 * 255 = 195075, so the
    // first colour is always accepted.
    int best = 0, bestD = 1 << 20;
    for (int k = 0; k < count; ++k) {
        const int d = (colours[k][0] - r) * (colours[k][0] - r) +
                      (colours[k][1] - g) * (colours[k][1] - g) +
                      (colours[k][2] - b) * (colours[k][2] - b);
        if (d < bestD) bestD = d, best = k;
    }
    return best;
}

TEST_F(PixelMaps, PaletteMapsEveryCellToItsNearestColour) {
    EXPECT_EQ(DoFilterCartoon::COLORS[96][0], 153);
    EXPECT_EQ(DoFilterTCVGA::COLORS[6][1], 42);
    struct Case {
        int id, count;
        const uint8_t (*colours)[3];
    } cases[] = {{57, 16, DoFilterTCVGA::COLORS}, {58, 97, DoFilterCartoon::COLORS}};
    for (const Case& c : cases) {
        // One pixel per cell, at the cell's top corner (its own low corner plus 7).
        Frame f(256, 128, 8);
        for (int cell = 0; cell < 32768; ++cell)
            f.set(cell % 256, cell / 256,
                  {uint8_t((cell & 31) * 8 + 7), uint8_t(((cell >> 5) & 31) * 8 + 7),
                   uint8_t((cell >> 10) * 8 + 7), uint8_t(cell)});
        Instance inst(c.id);
        ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
        for (int cell = 0; cell < 32768; ++cell) {
            const int k = nearestIndex(c.colours, c.count, (cell >> 10) * 8, ((cell >> 5) & 31) * 8,
                                       (cell & 31) * 8);
            const Px want{c.colours[k][2], c.colours[k][1], c.colours[k][0], uint8_t(cell)};
            ASSERT_EQ(f.at(cell % 256, cell / 256), want) << "id " << c.id << " cell " << cell;
        }
        EXPECT_TRUE(f.outsideIntact());
        EXPECT_EQ(inst->changeBits & 1, 0);
        // The cache is kept: a changed entry is used, not rebuilt.
        static_cast<uint8_t*>(inst->memBuf.pointer)[0] = 3;
        Frame black(1, 1);
        black.set(0, 0, {0, 0, 0, 9});
        ASSERT_EQ(ExcuteAmEffect(inst.get(), black.image(), nullptr), 0);
        EXPECT_EQ(black.at(0, 0), (Px{c.colours[3][2], c.colours[3][1], c.colours[3][0], 9}));
    }
}

TEST_F(PixelMaps, PaletteWithoutWorkMemoryFailsUntouched) {
    Instance inst(58);
    Frame f(3, 3);
    f.fillPattern(1);
    const auto before = f.bytes();
    morvane::failEngineAllocationsForTests(1);
    EXPECT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), -6);
    EXPECT_EQ(f.bytes(), before);
    // The same instance is used again after the failed run, now with the other palette filter
    // called directly. It can succeed because the armed failure was spent on the first attempt.
    EXPECT_EQ(DoFilterTCVGA(f.image(), inst.get()), 0);  // retried and had
}

}  // namespace
