// Animated filters: particle records in the work memory, their motion per frame, and the
// bad-TV roll with its process-wide counter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/filters/animated.h"
#include "engine/frame.h"
#include "framework/random.h"
#include "framework/reset.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

struct Particle {
    int32_t size, x, y, value;
};

class Animated : public ::testing::Test {
protected:
    void SetUp() override {
        morvane::resetProcessStateForTests();
        morvane::resetBadTvForTests();
    }
};

// Writes a parameter field directly, as the effect classes do (star ids take no flags).
void setInt(AME_INST* inst, int flag, int v) {
    if (flag == AME_PARAM1) inst->param1 = v;
    if (flag == AME_PARAM2) inst->param2 = v;
    if (flag == AME_MODE) inst->mode = v;
}

Particle* records(AME_INST* inst) { return static_cast<Particle*>(inst->memBuf.pointer); }

TEST_F(Animated, StarsFillTheirRecords) {
    Instance inst(60);
    setInt(inst.get(), AME_PARAM1, 100);
    inst->fps = 25.0f;
    Frame f(640, 480, 0);
    f.fillPattern(1);
    ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
    ASSERT_EQ(inst->memBuf.capacity, 2560 * 16);  // 100 x 640 / 25 stars
    const Particle* s = records(inst.get());
    for (int i = 0; i < 2560; ++i) {
        ASSERT_GE(s[i].size, 1);
        ASSERT_LE(s[i].size, 3);
        ASSERT_GE(s[i].x, 1);
        ASSERT_LE(s[i].x, 1023);
        ASSERT_GE(s[i].y, 1);
        ASSERT_LE(s[i].y, 1023);
        ASSERT_GE(s[i].value, 192);
        ASSERT_LE(s[i].value, 255);
    }
    // Stars mix toward white: a channel loses at most the 1/256 of the mix's rounding.
    Frame src(640, 480, 0);
    src.fillPattern(1);
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 5) {
            const Px a = src.at(x, y), b = f.at(x, y);
            ASSERT_GE(b.b + 1, a.b);
            ASSERT_EQ(b.a, a.a);
        }
}

TEST_F(Animated, TooFewParticlesDrawNothing) {
    // 1 x 20 / 25 stars: none. A fresh instance's request of 0 bytes has no memory: -6.
    for (int id : {60, 61, 62}) {
        Instance inst(id);
        setInt(inst.get(), AME_PARAM1, 1);
        Frame f(20, 20), ref(20, 20);
        f.fillPattern(2);
        ref.fillPattern(2);
        EXPECT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), AME_E_MEMORY) << id;
        EXPECT_EQ(f.bytes(), ref.bytes()) << id;
    }
}

TEST_F(Animated, SnowDriftsByItsStep) {
    Instance inst(61);
    setInt(inst.get(), AME_PARAM1, 50);
    setInt(inst.get(), AME_PARAM2, 10);
    setInt(inst.get(), AME_MODE, 3);  // toward smaller column indices
    inst->fps = 25.0f;
    Frame f(1280, 16, 0);
    ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
    Particle* flake = records(inst.get());
    flake[0] = {2, 500, 500, 230};
    ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
    // S = 1280 >> 8 = 5, step 11, vx = -1: 11 units of 1/1024 of the width per frame.
    EXPECT_EQ(flake[0].x, 489);
    EXPECT_EQ(flake[0].y, 500);
    EXPECT_EQ(flake[0].size, 2);
    // A flake that would leave the field is renewed, never clipped.
    flake[0] = {2, 5, 500, 230};
    ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
    EXPECT_NE(flake[0].x, 5 - 11);
    EXPECT_GE(flake[0].x, 0);
    EXPECT_LE(flake[0].x, 1023);
}

TEST_F(Animated, BubblesMoveAndRenew) {
    Instance inst(62);
    setInt(inst.get(), AME_PARAM1, 100);
    setInt(inst.get(), AME_PARAM2, 40);  // q = 10, speed 3
    setInt(inst.get(), AME_MODE, 1);     // vy = +1 at 25 fps, rounding +0.5
    inst->fps = 25.0f;
    Frame f(300, 30, 0);
    ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
    Particle* b = records(inst.get());
    b[0] = {4, 100, 100, 0x123456};
    ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
    // st = (4 >> 2) + 3 = 4: ny = (int)(4 * 1 + 0.5) + 100, nx = (int)(0 - 0.5) + 100.
    EXPECT_EQ(b[0].y, 104);
    EXPECT_EQ(b[0].x, 100);
    // A renewed bubble's blue is its new x and its green its new y.
    b[0] = {4, 100, 252, 0};
    ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
    EXPECT_EQ(b[0].value & 255, b[0].x);
    EXPECT_EQ((b[0].value >> 8) & 255, b[0].y);
}

// Discs near the edges of frames smaller than a disc stay inside the frame (the sanitizer
// build sees any stray write), whatever the amounts and sizes.
TEST_F(Animated, ParticlesOnTinyAndStripFrames) {
    const int sizes[][2] = {{1, 1}, {3, 1}, {1, 3}, {5, 5}, {1920, 300}, {300, 1920}, {45, 44}};
    for (int id : {60, 61, 62}) {
        for (const auto& s : sizes) {
            Instance inst(id);
            setInt(inst.get(), AME_PARAM1, 100);
            if (id != 60) setInt(inst.get(), AME_PARAM2, 100);
            inst->fps = 25.0f;
            Frame f(s[0], s[1]);
            f.fillPattern(3);
            for (int k = 0; k < 4; ++k) ExcuteAmEffect(inst.get(), f.image(), nullptr);
            EXPECT_TRUE(f.outsideIntact()) << id << " " << s[0] << "x" << s[1];
        }
    }
    // Bubble sizes below 4 draw sizes modulo at least 1.
    Instance inst(62);
    setInt(inst.get(), AME_PARAM1, 100);
    setInt(inst.get(), AME_PARAM2, 0);
    Frame f(64, 48);
    EXPECT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
}

// A rate of 0, below 0 or NaN paces the animation like 25 frames per second.
TEST_F(Animated, UnusableRatesCountAs25) {
    const float rates[] = {0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN()};
    for (int id : {60, 61, 62, 96}) {
        Frame ref(96, 64);
        ref.fillPattern(4);
        {
            Instance inst(id);
            setInt(inst.get(), AME_PARAM1, 60);
            inst->fps = 25.0f;
            morvane::seedRandom(3);
            morvane::resetBadTvForTests();
            for (int k = 0; k < 3; ++k) ASSERT_GE(ExcuteAmEffect(inst.get(), ref.image(), nullptr), 0);
        }
        for (float rate : rates) {
            Frame f(96, 64);
            f.fillPattern(4);
            Instance inst(id);
            setInt(inst.get(), AME_PARAM1, 60);
            inst->fps = rate;
            morvane::seedRandom(3);
            morvane::resetBadTvForTests();
            for (int k = 0; k < 3; ++k) ASSERT_GE(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
            EXPECT_EQ(f.bytes(), ref.bytes()) << id << " rate " << rate;
        }
    }
}

TEST_F(Animated, SizeChangeRestartsParticles) {
    Instance inst(60);
    setInt(inst.get(), AME_PARAM1, 100);
    Frame a(64, 48), b(48, 64);
    ASSERT_EQ(ExcuteAmEffect(inst.get(), a.image(), nullptr), 0);
    records(inst.get())[0] = {3, 777, 777, 255};
    ASSERT_EQ(ExcuteAmEffect(inst.get(), a.image(), nullptr), 0);
    EXPECT_EQ(records(inst.get())[0].x, 777);  // kept: brightness only falls
    records(inst.get())[0] = {3, 777, 777, 255};
    ASSERT_EQ(ExcuteAmEffect(inst.get(), b.image(), nullptr), 0);  // same N, new size
    EXPECT_NE(records(inst.get())[0].x, 777);
}

// Row y of the output is copy row (scroll x frame + y) mod h, rotated right by the offset of
// its band; the copy has its top and bottom 10 rows cleared to transparent black.
void expectBadTvFrame(const Frame& out, const Frame& in, int64_t frame, int profile) {
    const int w = in.width(), h = in.height();
    for (int y = 0; y < h; ++y) {
        const int src = static_cast<int>((5 * frame + y) % h);
        const int off = morvane::kBadTvOffsets[profile][y % 100] % w;
        for (int x = 0; x < w; ++x) {
            const Px want = (src < 10 || src >= h - 10) ? Px{0, 0, 0, 0} : in.at(x, src);
            ASSERT_EQ(out.at((off + x) % w, y), want) << "frame " << frame << " row " << y;
        }
    }
}

TEST_F(Animated, BadTvRollsAndWobbles) {
    Instance inst(96);
    inst->fps = 25.0f;  // scroll 5 rows per frame, a new profile every frame
    for (int64_t frame = 0; frame < 3; ++frame) {
        Frame in(50, 40), out(50, 40);
        in.fillPattern(uint32_t(frame) + 1);
        out.fillPattern(uint32_t(frame) + 1);
        morvane::seedRandom(100 + uint32_t(frame));
        const int profile = morvane::nextRandom() % 4;
        morvane::seedRandom(100 + uint32_t(frame));
        ASSERT_EQ(ExcuteAmEffect(inst.get(), out.image(), nullptr), 0);
        expectBadTvFrame(out, in, frame, profile);
    }
    EXPECT_EQ(morvane::badTvState().frame, 3u);
}

TEST_F(Animated, BadTvCounterIsShared) {
    Instance a(96), b(96);
    a->fps = b->fps = 50.0f;  // a new profile every second frame
    Frame f(64, 48);
    morvane::seedRandom(7);
    ExcuteAmEffect(a.get(), f.image(), nullptr);
    ExcuteAmEffect(b.get(), f.image(), nullptr);
    ExcuteAmEffect(a.get(), f.image(), nullptr);
    EXPECT_EQ(morvane::badTvState().frame, 3u);
    // Frames 0 and 2 drew a profile, frame 1 did not: two draws in all.
    const int next = morvane::nextRandom();
    morvane::seedRandom(7);
    morvane::nextRandom();
    morvane::nextRandom();
    EXPECT_EQ(morvane::nextRandom(), next);
}

TEST_F(Animated, BadTvOnShortAndWideFrames) {
    // Fewer rows than the bands, and frames at least 2048 wide but under 2560 rows.
    const int sizes[][2] = {{16, 1}, {16, 5}, {2048, 3}, {2100, 64}};
    for (const auto& s : sizes) {
        Instance inst(96);
        inst->fps = 25.0f;
        Frame f(s[0], s[1]);
        f.fillPattern(9);
        for (int k = 0; k < 3; ++k) ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
        EXPECT_TRUE(f.outsideIntact());
    }
}

TEST(BadTvProfiles, GivenValuesAndRanges) {
    const int32_t (*p)[100] = morvane::kBadTvOffsets;
    EXPECT_EQ(p[0][0], 80);
    EXPECT_EQ(p[0][13], 165);
    EXPECT_EQ(p[0][99], 80);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p[1][i], p[0][i]);
    for (int i = 80; i < 100; ++i) EXPECT_EQ(p[1][i], p[0][i]);
    const int start[10] = {83, 89, 86, 90, 99, 99, 102, 111, 116, 124};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(p[2][i], start[i]);
        EXPECT_EQ(p[3][i], start[i]);
    }
    const int lo[4] = {73, 80, 80, 73}, hi[4] = {165, 135, 152, 135};
    int min3 = 255;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 100; ++i) {
            EXPECT_GE(p[k][i], lo[k]);
            EXPECT_LE(p[k][i], hi[k]);
            if (k == 3) min3 = std::min(min3, int(p[k][i]));
        }
    EXPECT_EQ(min3, 73);
}

}  // namespace
