// Jigsaw mosaics and the tint adjusters: the lift, the seam widths, probe pixels of every
// layout at 640x360, clipped layouts on small frames, and frames of every small size.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/engine_frame.h"
#include "plugin/reset.h"
#include "looks/tint_lift.h"
#include "morvane/looks.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

using Jigsaw = int (*)(AME_IMAGE*, AME_INST*);

struct K {
    int r, g, b;
};
constexpr K kSpring{86, 2, 2}, kSummer{21, 59, 7}, kAutumn{16, 5, 99}, kWinter{9, 62, 103},
    kPurpleGreen{34, 15, 58}, kBrownGray{79, 59, 21}, kBrownGreen{63, 24, 14},
    kBlueGreen{17, 46, 75};

int lift(int c, int k) { return c - ((c * k) >> 7) + k; }

TEST(TintAdjusters, LiftEachChannelAndLeaveAlpha) {
    const struct {
        void (*fn)(AME_PIXEL*, AME_PIXEL*);
        K k;
    } cases[] = {
        {AdjustforJigsaw_Spring, kSpring},           {AdjustforJigsaw_Summer, kSummer},
        {AdjustforJigsaw_Autumn, kAutumn},           {AdjustforJigsaw_Winter, kWinter},
        {AdjustforJigsaw_PurpleGreen, kPurpleGreen}, {AdjustforJigsaw_BrownGray, kBrownGray},
        {AdjustforJigsaw_BrownGreen, kBrownGreen},   {AdjustforJigsaw_BlueGreen, kBlueGreen},
    };
    for (const auto& c : cases) {
        const int ks[3] = {c.k.b, c.k.g, c.k.r};
        // Black becomes k, mid-grey stays, white becomes 255 - ((255 k) >> 7) + k.
        AME_PIXEL in{0, 0, 0, 9}, out{1, 1, 1, 77};
        c.fn(&out, &in);
        EXPECT_EQ(out.B, c.k.b);
        EXPECT_EQ(out.G, c.k.g);
        EXPECT_EQ(out.R, c.k.r);
        EXPECT_EQ(out.A, 77);  // not written
        in = {128, 128, 128, 9};
        c.fn(&out, &in);
        EXPECT_EQ(out.B, 128);
        EXPECT_EQ(out.G, 128);
        EXPECT_EQ(out.R, 128);
        in = {255, 255, 255, 9};
        c.fn(&out, &in);
        EXPECT_EQ(out.B, 255 - ((255 * ks[0]) >> 7) + ks[0]);
        EXPECT_EQ(out.R, 255 - ((255 * ks[2]) >> 7) + ks[2]);
        // In place, with distinct channels, so a swapped or half-updated channel shows.
        AME_PIXEL p{10, 200, 60, 33};
        c.fn(&p, &p);
        EXPECT_EQ(p.B, lift(10, ks[0]));
        EXPECT_EQ(p.G, lift(200, ks[1]));
        EXPECT_EQ(p.R, lift(60, ks[2]));
        EXPECT_EQ(p.A, 33);
    }
}

// The row lift (four pixels at a time plus a tail) against the per-channel formula, for
// every byte value in every channel and run lengths that leave tails of 0..3 pixels.
TEST(TintAdjusters, RowLiftMatchesTheFormulaAndKeepsAlpha) {
    const morvane::TintLift tints[] = {
        morvane::kTintSpring, morvane::kTintWinter, morvane::kTintBrownGray, {127, 0, 64}};
    for (const auto& t : tints) {
        for (int n : {1, 3, 4, 5, 7, 64, 67}) {
            std::vector<uint8_t> px(static_cast<size_t>(n) * 4 + 8, 0xEE);
            for (int start = 0; start < 256; start += n) {
                for (int i = 0; i < n * 4; ++i) px[i] = uint8_t(start + i * 37);
                const std::vector<uint8_t> in = px;
                morvane::liftPixels(px.data(), n, t);
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(px[i * 4 + 0], lift(in[i * 4 + 0], t.kB));
                    ASSERT_EQ(px[i * 4 + 1], lift(in[i * 4 + 1], t.kG));
                    ASSERT_EQ(px[i * 4 + 2], lift(in[i * 4 + 2], t.kR));
                    ASSERT_EQ(px[i * 4 + 3], in[i * 4 + 3]);
                }
                for (size_t i = static_cast<size_t>(n) * 4; i < px.size(); ++i)
                    ASSERT_EQ(px[i], 0xEE);  // nothing past the run
            }
        }
    }
}

// What a probed pixel should have become.
enum class Kind { Tint, White, Black, Ramp, Grey };

struct Probe {
    int x, y;
    Kind kind;
    K k;    // Tint and Ramp
    int s;  // Ramp and Grey
};

Probe T(int x, int y, K k) { return {x, y, Kind::Tint, k, 0}; }
Probe W(int x, int y) { return {x, y, Kind::White, {}, 0}; }
Probe B(int x, int y) { return {x, y, Kind::Black, {}, 0}; }
Probe R(int x, int y, K k, int s) { return {x, y, Kind::Ramp, k, s}; }
Probe G(int x, int y, int s) { return {x, y, Kind::Grey, {}, s}; }

Px expected(const Probe& p, Px in) {
    switch (p.kind) {
        case Kind::Tint:
            return {uint8_t(lift(in.b, p.k.b)), uint8_t(lift(in.g, p.k.g)),
                    uint8_t(lift(in.r, p.k.r)), in.a};
        case Kind::White:
            return {255, 255, 255, in.a};
        case Kind::Black:
            return {0, 0, 0, in.a};
        case Kind::Ramp:
            return {uint8_t((lift(in.b, p.k.b) * p.s) >> 8),
                    uint8_t((lift(in.g, p.k.g) * p.s) >> 8),
                    uint8_t((lift(in.r, p.k.r) * p.s) >> 8), in.a};
        case Kind::Grey:
            return {uint8_t(p.s), uint8_t(p.s), uint8_t(p.s), in.a};
    }
    return in;
}

void checkProbes(const char* name, Jigsaw fn, int w, int h, const std::vector<Probe>& probes) {
    Frame f(w, h), before(w, h);
    f.fillPattern(7);
    before.fillPattern(7);
    EXPECT_EQ(fn(f.image(), nullptr), 0) << name;
    for (const Probe& p : probes)
        EXPECT_EQ(f.at(p.x, p.y), expected(p, before.at(p.x, p.y)))
            << name << " at (" << p.x << ", " << p.y << ")";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(f.at(x, y).a, before.at(x, y).a) << name;
    EXPECT_TRUE(f.outsideIntact()) << name;
}

TEST(Jigsaw, InterlockingPiecesAt640x360) {
    checkProbes("A", DoFilterJigsawA, 640, 360,
                {T(477, 0, kSpring),
                 W(478, 0),
                 W(481, 0),
                 T(482, 0, kAutumn),
                 T(0, 87, kSpring),
                 T(639, 87, kAutumn),
                 T(157, 88, kSpring),
                 W(158, 88),
                 W(321, 88),
                 T(322, 88, kSpring),
                 T(477, 91, kSpring),
                 W(478, 91),
                 W(158, 91),
                 T(482, 91, kAutumn),
                 W(161, 92),
                 T(162, 92, kAutumn),
                 T(317, 92, kAutumn),
                 W(318, 92),
                 W(321, 92),
                 T(322, 92, kSpring),
                 T(157, 267, kSpring),
                 W(481, 267),
                 T(162, 268, kAutumn),
                 T(317, 268, kAutumn),
                 W(318, 268),
                 W(481, 271),
                 T(482, 268, kAutumn),
                 T(157, 272, kSpring),
                 W(158, 272),
                 W(161, 359),
                 T(162, 272, kAutumn),
                 T(639, 359, kAutumn)});
}

TEST(Jigsaw, BlackSeamTilesAt640x360) {
    checkProbes("B", DoFilterJigsawB, 640, 360,
                {T(423, 0, kSpring), B(424, 0), B(427, 177), T(428, 177, kSummer), B(0, 178),
                 B(639, 181), T(210, 182, kWinter), B(211, 182), B(214, 359), T(215, 359, kAutumn),
                 T(0, 359, kWinter), T(639, 0, kSummer)});
    // The vertical seam six columns wide, the horizontal one four rows high.
    checkProbes("C", DoFilterJigsawC, 640, 360,
                {T(316, 0, kPurpleGreen), B(317, 0), B(322, 0), T(323, 0, kBrownGreen),
                 T(0, 177, kPurpleGreen), B(0, 178), B(639, 181), T(0, 182, kBrownGray),
                 T(316, 359, kBrownGray), B(317, 359), B(322, 182), T(323, 182, kBlueGreen),
                 T(639, 359, kBlueGreen)});
}

TEST(Jigsaw, IrregularPiecesWithShadowRampsAt640x360) {
    // U = 426, X = 106, S = 560; rows 90, 180, 270, 315; seams 3 wide.
    checkProbes("D", DoFilterJigsawD, 640, 360,
                {T(419, 0, kSummer),
                 R(420, 0, kSummer, 245),
                 R(422, 0, kSummer, 194),
                 R(424, 0, kSummer, 102),
                 W(425, 0),
                 W(428, 0),
                 T(429, 0, kAutumn),
                 T(100, 90, kSummer),
                 R(101, 90, kSummer, 245),
                 R(105, 92, kSummer, 102),
                 W(106, 92),
                 W(559, 92),
                 T(560, 92, kAutumn),
                 W(108, 93),
                 T(109, 93, kSpring),
                 T(556, 179, kSpring),
                 W(557, 179),
                 W(0, 180),
                 W(108, 182),
                 T(109, 182, kSpring),
                 T(0, 183, kWinter),
                 R(105, 269, kWinter, 102),
                 T(110, 269, kSpring),
                 W(300, 270),
                 W(559, 272),
                 T(0, 273, kWinter),
                 R(424, 273, kWinter, 102),
                 T(429, 311, kAutumn),
                 W(429, 312),
                 W(639, 314),
                 T(639, 315, kWinter),
                 T(0, 359, kWinter)});
    // a = 300, b = 473; rows 122, 172, 198.
    checkProbes("E", DoFilterJigsawE, 640, 360,
                {T(298, 0, kSummer),
                 W(299, 0),
                 R(302, 0, kAutumn, 102),
                 R(306, 0, kAutumn, 245),
                 T(307, 0, kAutumn),
                 T(639, 121, kAutumn),
                 T(467, 122, kAutumn),
                 R(468, 122, kAutumn, 245),
                 R(472, 124, kAutumn, 102),
                 W(473, 124),
                 W(639, 124),
                 W(475, 125),
                 T(476, 125, kWinter),
                 G(302, 172, 102),
                 G(303, 173, 153),
                 G(304, 174, 194),
                 G(305, 172, 224),
                 G(306, 174, 245),
                 G(468, 172, 245),
                 G(469, 173, 224),
                 G(470, 174, 194),
                 G(471, 172, 153),
                 G(472, 174, 102),
                 W(307, 172),
                 W(467, 174),
                 W(475, 172),
                 T(476, 172, kWinter),
                 T(0, 175, kSummer),
                 R(302, 175, kSpring, 102),
                 T(400, 175, kSpring),
                 W(0, 198),
                 W(301, 200),
                 R(302, 200, kSpring, 102),
                 T(0, 201, kSpring),
                 T(467, 359, kSpring),
                 R(472, 359, kSpring, 102),
                 W(473, 359),
                 T(476, 359, kWinter)});
    // c = 320, a = 204, b = 288; rows 154, 216, 234; seams 4 wide.
    checkProbes("F", DoFilterJigsawF, 640, 360,
                {T(316, 0, kSpring),
                 W(317, 0),
                 W(320, 152),
                 R(321, 152, kAutumn, 102),
                 R(325, 0, kAutumn, 245),
                 T(326, 0, kAutumn),
                 W(0, 153),
                 W(320, 156),
                 R(321, 156, kAutumn, 102),
                 T(0, 157, kSummer),
                 T(281, 157, kSummer),
                 R(282, 157, kSummer, 245),
                 R(286, 212, kSummer, 102),
                 W(287, 157),
                 W(290, 212),
                 T(291, 212, kAutumn),
                 T(197, 213, kSummer),
                 R(198, 213, kSummer, 245),
                 R(202, 216, kSummer, 102),
                 W(203, 213),
                 W(281, 216),
                 G(282, 213, 245),
                 G(286, 216, 102),
                 W(287, 216),
                 T(291, 216, kAutumn),
                 W(206, 217),
                 T(207, 217, kWinter),
                 R(282, 217, kWinter, 245),
                 T(291, 230, kAutumn),
                 W(290, 231),
                 W(639, 234),
                 W(206, 235),
                 T(207, 235, kWinter),
                 T(639, 359, kWinter),
                 T(0, 359, kSummer)});
}

// Runs of white in row 0 of a black frame: tints of black are never white, so these are
// the seams, whose width follows the seam scale of the width.
int whiteInRowZero(Jigsaw fn, int w, int h) {
    Frame f(w, h);
    f.fill({0, 0, 0, 255});
    fn(f.image(), nullptr);
    int n = 0;
    for (int x = 0; x < w; ++x) n += f.at(x, 0) == Px{255, 255, 255, 255};
    return n;
}

TEST(Jigsaw, SeamsWidenWithTheWidth) {
    const struct {
        int w, seamAC, seamDF;
    } cases[] = {{640, 2, 3}, {320, 2, 3}, {800, 2, 3}, {1000, 3, 4}, {1920, 6, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(whiteInRowZero(DoFilterJigsawA, c.w, 64), 2 * c.seamAC)
            << c.w;  // [3q - L, 3q + L)
        EXPECT_EQ(whiteInRowZero(DoFilterJigsawD, c.w, 64), c.seamDF + 1) << c.w;  // [U - 1, U + L)
    }
}

// On frames too small for the layout, bands and segments are clipped to what is left of the
// frame after the ones before them.
TEST(Jigsaw, SmallFramesDrawTheClippedLayout) {
    // 4x4: the seams of the interlocking pieces cover everything.
    std::vector<Probe> all;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) all.push_back(W(x, y));
    checkProbes("A 4x4", DoFilterJigsawA, 4, 4, all);
    // 64x48: c = 32, a = 20, b = 28, rows p = 20, q = 28, r = 31. The band [q + 1, r - L)
    // has no rows; on rows 29..31 the Winter piece [a + L, b - 6) has no columns, so its
    // ramp starts after the seam, one scale in.
    checkProbes(
        "F 64x48", DoFilterJigsawF, 64, 48,
        {T(13, 30, kSummer), R(14, 30, kSummer, 245), R(18, 29, kSummer, 102), W(19, 30), W(22, 31),
         R(23, 30, kWinter, 224), R(26, 30, kWinter, 102), W(27, 30), W(63, 31), G(22, 28, 245),
         G(26, 25, 102), W(27, 28), T(31, 28, kAutumn), T(63, 32, kWinter), T(0, 47, kSummer)});
}

TEST(Jigsaw, EverySmallSizeStaysInsideTheFrame) {
    const Jigsaw all[] = {DoFilterJigsawA, DoFilterJigsawB, DoFilterJigsawC,
                          DoFilterJigsawD, DoFilterJigsawE, DoFilterJigsawF};
    auto check = [&](int w, int h) {
        for (int i = 0; i < 6; ++i) {
            Frame f(w, h), before(w, h);
            f.fillPattern(w * 131 + h);
            before.fillPattern(w * 131 + h);
            ASSERT_EQ(all[i](f.image(), nullptr), 0);
            ASSERT_TRUE(f.outsideIntact()) << i << " at " << w << "x" << h;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(f.at(x, y).a, before.at(x, y).a) << i << " at " << w << "x" << h;
        }
    };
    for (int h = 1; h <= 80; ++h)
        for (int w = 1; w <= 80; ++w) check(w, h);
    // Wide and short: seams 9 wide need more rows than there are.
    check(1920, 100);
    check(1920, 195);
    check(3000, 7);
}

TEST(Jigsaw, EngineIdsRunTheLooks) {
    morvane::resetProcessStateForTests();
    const Jigsaw all[] = {DoFilterJigsawA, DoFilterJigsawB, DoFilterJigsawC,
                          DoFilterJigsawD, DoFilterJigsawE, DoFilterJigsawF};
    for (int i = 0; i < 6; ++i) {
        Frame viaEngine(97, 61), direct(97, 61);
        viaEngine.fillPattern(3);
        direct.fillPattern(3);
        Instance inst(89 + i);
        ASSERT_EQ(inst.status(), 0);
        EXPECT_EQ(ExcuteAmEffect(inst.get(), viaEngine.image(), nullptr), 0) << 89 + i;
        all[i](direct.image(), nullptr);
        EXPECT_EQ(viaEngine.bytes(), direct.bytes()) << 89 + i;
    }
}

}  // namespace
