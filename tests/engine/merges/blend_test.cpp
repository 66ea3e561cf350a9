// The blend modes checked exhaustively: one 256 x 256 frame holds every (frame, picture)
// byte pair in each of B, G and R, so one run compares all 65536 pairs per channel with the
// formula, at several opacities, through the engine as an effect class drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "support/engine_frame.h"
#include "engine/merges/merges.h"
#include "plugin/reset.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

// Frame byte and picture byte of channel c at (x, y): every pair once per channel.
int frameByte(int c, int x, int y) { return c == 0 ? x : c == 1 ? y : 255 - x; }
int pictureByte(int c, int x, int y) { return c == 0 ? y : c == 1 ? x : (y + 3 * x) & 255; }

struct PairFrames {
    Frame frame{256, 256, 12};
    Frame picture{256, 256, 20};  // its own stride
    PairFrames(int pictureAlpha = -1) {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                frame.set(x, y,
                          {uint8_t(frameByte(0, x, y)), uint8_t(frameByte(1, x, y)),
                           uint8_t(frameByte(2, x, y)), uint8_t(x * 31 + y * 17)});
                const int a = pictureAlpha < 0 ? (x ^ y) : pictureAlpha;
                picture.set(x, y,
                            {uint8_t(pictureByte(0, x, y)), uint8_t(pictureByte(1, x, y)),
                             uint8_t(pictureByte(2, x, y)), uint8_t(a)});
            }
    }
};

using Formula = std::function<int(int f, int p, int pictureAlpha)>;

// Runs the instance and compares every colour byte with the formula; alpha, row padding
// and the bytes after the frame must be as they were.
void expectFormula(AME_INST* inst, PairFrames& pf, const Formula& formula, const char* what) {
    const Frame before = pf.frame;
    ASSERT_EQ(ExcuteAmEffect(inst, pf.frame.image(), pf.picture.image()), 0) << what;
    int wrong = 0;
    for (int y = 0; y < 256 && wrong < 5; ++y)
        for (int x = 0; x < 256 && wrong < 5; ++x) {
            const Px got = pf.frame.at(x, y);
            const uint8_t out[3] = {got.b, got.g, got.r};
            const int q = pf.picture.at(x, y).a;
            for (int c = 0; c < 3; ++c) {
                const int f = frameByte(c, x, y), p = pictureByte(c, x, y);
                const int want = formula(f, p, q);
                if (out[c] != want) {
                    ADD_FAILURE() << what << ": f " << f << " p " << p << " alpha " << q
                                  << " gives " << int(out[c]) << ", expected " << want;
                    ++wrong;
                }
            }
            EXPECT_EQ(got.a, before.at(x, y).a) << what;
        }
    EXPECT_TRUE(pf.frame.outsideIntact()) << what;
}

void expectId(int id, const Formula& formula, const char* what, int pictureAlpha = -1) {
    Instance inst(id);
    ASSERT_EQ(inst.status(), 0);
    PairFrames pf(pictureAlpha);
    expectFormula(inst.get(), pf, formula, what);
}

int hardLight(int f, int p) {
    return f < 128 ? (p * f + 127) >> 7 : 255 - (((255 - p) * (255 - f) + 127) >> 7);
}

int percent(int p, int P) {
    P = std::min(std::max(P, 0), 100);
    return (25500 + (p - 255) * P) / 100;
}

class MergeBlend : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
};

TEST_F(MergeBlend, PlainModesMatchTheirFormulas) {
    expectId(
        2052, [](int f, int p, int) { return (f * p + 255) >> 8; }, "multiply");
    expectId(
        2096, [](int f, int p, int) { return std::min(f + p, 255); }, "linear dodge");
    expectId(
        2110, [](int f, int p, int) { return std::min(f, p); }, "darker");
    expectId(
        2116, [](int f, int p, int) { return 255 - (((255 - f) * (255 - p) + 255) >> 8); },
        "screen");
    expectId(
        2191, [](int f, int p, int) { return std::min(std::max(f + 2 * p - 255, 0), 255); },
        "linear light");
    expectId(
        2107, [](int f, int p, int) { return p == 255 ? 255 : std::min(f * 255 / (255 - p), 255); },
        "colour dodge");
}

TEST_F(MergeBlend, HardLightBranchesOnTheFrameValue) {
    expectId(
        2072, [](int f, int p, int) { return hardLight(f, p); }, "hard light");
    // The copying id runs the same table.
    expectId(
        2202, [](int f, int p, int) { return hardLight(f, p); }, "hard light 2202");
    // The telling pairs: mid-grey over black gives 1, 127 under white 254.
    EXPECT_EQ(hardLight(128, 0), 1);
    EXPECT_EQ(hardLight(127, 255), 254);
}

TEST_F(MergeBlend, SoftLightMatchesItsTwoHalves) {
    expectId(
        2169,
        [](int f, int p, int) {
            if (p < 128) return (((p - 128) * (255 - f) + 32768) * f) >> 15;
            const int d = static_cast<int>(16.0 * std::sqrt(double(f)) - f);
            return (128 * f + (p - 128) * d) >> 7;
        },
        "soft light");
}

TEST_F(MergeBlend, MergeImageUsesThePictureAlphaAsOpacity) {
    const Formula formula = [](int f, int p, int q) { return (p * q + f * (256 - q) + 255) >> 8; };
    expectId(2050, formula, "merge image, varying alpha");
    for (int q : {0, 1, 127, 128, 255}) expectId(2050, formula, "merge image", q);
}

TEST_F(MergeBlend, OverlayAndLinearBurnFollowPercent) {
    for (int P : {0, 1, 40, 60, 99, 100, -20, 250, INT_MIN}) {
        const Formula overlay = [P](int f, int p, int) {
            const int t = percent(p, P);
            return t < 128 ? (t * f + 127) >> 7 : 255 - (((255 - t) * (255 - f) + 127) >> 7);
        };
        const Formula burn = [P](int f, int p, int) {
            return std::max(f + percent(p, P) - 255, 0);
        };
        for (int id : {2081, 2177}) {
            Instance inst(id);
            inst->param1 = P;
            inst->changeBits |= AME_CHANGE_PARAM1;
            PairFrames pf;
            expectFormula(inst.get(), pf, id == 2081 ? overlay : burn,
                          id == 2081 ? "overlay" : "linear burn");
        }
    }
}

TEST_F(MergeBlend, OverlayFollowsPercentOnEveryFrameLinearBurnOnlyWhenAsked) {
    // Percent 0 makes the overlay's picture white (every byte 255) and leaves the linear
    // burn's frame unchanged; 100 uses the picture as it is.
    Instance overlay(2081), burn(2177);
    Frame f(3, 2), pic(3, 2);
    pic.fillPattern(3);
    auto run = [&](Instance& inst, int P, bool markChange) {
        inst->param1 = P;
        if (markChange) inst->changeBits |= AME_CHANGE_PARAM1;
        f.fillPattern(9);
        ExcuteAmEffect(inst.get(), f.image(), pic.image());
    };
    run(overlay, 100, false);
    EXPECT_NE(overlay->changeBits & AME_CHANGE_PARAM1, 0) << "bit 2 is not consumed";
    run(overlay, 0, false);  // followed without a change bit
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(f.at(x, y).g, 255);

    run(burn, 100, false);
    EXPECT_EQ(burn->changeBits & (AME_CHANGE_TABLES | AME_CHANGE_PARAM1), 0);
    Frame at100 = f;
    run(burn, 0, false);  // not marked: the table of 100 stays
    EXPECT_EQ(f.bytes(), at100.bytes());
    run(burn, 0, true);
    Frame original(3, 2);
    original.fillPattern(9);
    EXPECT_EQ(f.bytes(), original.bytes());
}

TEST_F(MergeBlend, BrighterAndMergeColor) {
    PairFrames pf;
    const Frame before = pf.frame;
    ASSERT_EQ(DoBrighter(pf.frame.image(), pf.picture.image(), nullptr), 0);
    for (int y = 0; y < 256; y += 5)
        for (int x = 0; x < 256; ++x) {
            const Px got = pf.frame.at(x, y);
            EXPECT_EQ(got.b, std::max(frameByte(0, x, y), pictureByte(0, x, y)));
            EXPECT_EQ(got.r, std::max(frameByte(2, x, y), pictureByte(2, x, y)));
            EXPECT_EQ(got.a, before.at(x, y).a);
        }

    // The flat colour over every frame byte at several opacities, the picture unread.
    const uint8_t colours[][3] = {{255, 255, 0}, {17, 200, 90}};
    for (const auto& k : colours)
        for (int a : {0, 1, 128, 200, 255}) {
            Instance inst(2049);
            inst->color[0] = k[0];
            inst->color[1] = k[1];
            inst->color[2] = k[2];
            inst->color[3] = static_cast<uint8_t>(a);
            PairFrames frames;
            const Frame original = frames.frame;
            ASSERT_EQ(ExcuteAmEffect(inst.get(), frames.frame.image(), nullptr), 0);
            for (int y = 0; y < 256; y += 3)
                for (int x = 0; x < 256; ++x) {
                    const Px got = frames.frame.at(x, y);
                    const uint8_t out[3] = {got.b, got.g, got.r};
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(out[c], (frameByte(c, x, y) * (256 - a) + k[c] * a) >> 8)
                            << "a " << a << " c " << c;
                    ASSERT_EQ(got.a, original.at(x, y).a);
                }
            EXPECT_TRUE(frames.frame.outsideIntact());
        }
}

}  // namespace
