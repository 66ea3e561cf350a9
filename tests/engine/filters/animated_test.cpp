// Animated filters: particle records in the work memory, their motion per frame, and the
// bad-TV roll with its process-wide counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/filters/animated.h"
#include "support/engine_frame.h"
#include "framework/random.h"
#include "plugin/reset.h"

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

// The three particle filters written out from their rules, to run beside the library on one
// seeded frame: the same draws from the generator in the same order, each disc painted by a
// scan of the whole frame in record order.
struct ParticleModel {
    int id;
    std::vector<Particle> p;

    // Centre of a disc of radius r at scaled position s on a side of n pixels.
    static int64_t centre(int64_t s, int64_t r, int64_t n) {
        return s < r ? r : std::min(n - 1 - r, s);
    }

    template <class Paint>
    static void disc(Frame& f, int64_t cx, int64_t cy, int64_t r, Paint paint) {
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x) {
                const int64_t d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d2 < r * r) paint(f.pixelPtr(x, y), d2);
            }
    }

    void step(Frame& f, int param1, int param2, int mode, float fps) {
        using morvane::nextRandom;
        const int64_t w = f.width(), h = f.height();
        const int64_t n = int64_t(std::max(1, std::min(param1, 100))) * std::max(w, h);
        const int64_t per = id == 60 ? 25 : id == 61 ? 100 : 300;
        if (p.size() != size_t(n / per)) p.assign(size_t(n / per), Particle{0, 0, 0, 0});
        if (n < per) return;
        if (id == 60) {
            const int k = int(375.0f / fps);
            for (Particle& s : p) {
                const int v = nextRandom();
                if (s.size > 0 && s.value - (v & k) > 0) {
                    s.value -= v & k;
                    continue;
                }
                s.size = nextRandom() % 3 + 1;
                s.value = (nextRandom() & 63) | 192;
                if (s.x == 0 || s.y == 0) {
                    s.x = nextRandom() % 1023 + 1;
                    s.y = nextRandom() % 1023 + 1;
                }
            }
            for (const Particle& s : p) {
                const int64_t r = s.size, b = s.value;
                disc(f, centre((s.x * w) >> 10, r, w), centre((s.y * h) >> 10, r, h), r,
                     [&](uint8_t* c, int64_t d2) {
                         const int64_t a = (b * (r * r - d2)) / (r * r);
                         for (int i = 0; i < 3; ++i)
                             c[i] = uint8_t((c[i] * (255 - a) + 255 * a) >> 8);
                     });
            }
        } else if (id == 61) {
            const int dir = std::array<int, 4>{1, 0, 3, 2}[std::max(0, std::min(mode, 3))];
            const int64_t scale = dir < 2 ? h >> 8 : w >> 8;
            const float vx = dir == 2 ? -25 / fps : dir == 3 ? 25 / fps : 0;
            const float vy = dir == 0 ? -25 / fps : dir == 1 ? 25 / fps : 0;
            const int maxSize = std::max(0, std::min(param2, 100)) / 10 + 1;
            for (Particle& s : p) {
                const float stepLength = float(scale * s.size + 1);
                const int ny = int(float(s.y) + vy * stepLength);
                const int nx = int(float(s.x) + vx * stepLength);
                if (s.size != 0 && s.size <= ny && ny + s.size <= 1023 && s.size <= nx &&
                    nx + s.size <= 1023) {
                    s.x = nx;
                    s.y = ny;
                    continue;
                }
                s.size = nextRandom() % maxSize + 1;
                s.x = nextRandom() & 1023;
                s.y = nextRandom() & 1023;
                s.value = nextRandom() % 56 + 200;
            }
            for (const Particle& s : p) {
                const int64_t r = 2 * s.size, b = s.value;
                disc(f, centre((s.x * w) >> 10, r, w), centre((s.y * h) >> 10, r, h), r,
                     [&](uint8_t* c, int64_t d2) {
                         const int64_t k = ((r * r + 2 * d2) * 256) / (3 * r * r);
                         for (int i = 0; i < 3; ++i)
                             c[i] = uint8_t((c[i] * k + (256 - k) * b) >> 8);
                     });
            }
        } else {
            const int dir = std::max(0, std::min(mode, 3));
            const float vx = dir == 2 ? -25 / fps : dir == 3 ? 25 / fps : 0;
            const float vy = dir == 0 ? -25 / fps : dir == 1 ? 25 / fps : 0;
            const double xo = dir == 3 ? 0.5 : -0.5, yo = dir == 1 ? 0.5 : -0.5;
            const int q = std::max(0, std::min(param2, 100)) / 4, speed = (q + 1) / 5 + 1;
            for (Particle& s : p) {
                const double st = (s.size >> 2) + speed;
                const int ny = int(st * vy + yo) + s.y;
                const int nx = int(st * vx + xo) + s.x;
                if (s.size != 0 && s.size <= ny && ny + s.size <= 255 && s.size <= nx &&
                    nx + s.size <= 255) {
                    s.x = nx;
                    s.y = ny;
                    continue;
                }
                s.size = nextRandom() % q + 1;
                s.x = nextRandom() & 255;
                s.y = nextRandom() & 255;
                s.value = ((nextRandom() & 255) << 16) | (s.y << 8) | s.x;
            }
            for (const Particle& s : p) {
                const int64_t r = (s.size * std::max(w, h)) >> 8, r2 = r * r;
                const int64_t colour[3] = {s.value & 255, (s.value >> 8) & 255,
                                           (s.value >> 16) & 255};
                disc(f, centre((s.x * w) >> 8, r, w), centre((s.y * h) >> 8, r, h), r,
                     [&](uint8_t* c, int64_t d2) {
                         if (d2 <= r2 >> 3) return;  // only the ring is painted
                         const int64_t a =
                             5 * d2 < 4 * r2 ? (160 * d2) / r2 : (800 * (r2 - d2)) / r2;
                         for (int i = 0; i < 3; ++i)
                             c[i] = uint8_t((a * colour[i] + c[i] * (256 - a)) >> 8);
                     });
            }
        }
    }
};

// Stars twinkle and re-light, flakes drift and renew, bubbles rise and renew: three seeded
// frames of each must match the model pixel for pixel (alpha untouched) and record for record.
TEST_F(Animated, ParticlesDrawTheirFormulasPixelForPixel) {
    const struct {
        int id, param1, param2, mode;
        float fps;
    } cases[] = {
        {60, 4, 0, 0, 25.0f},     // 4 x 64 / 25 = 10 stars; mask 15
        {60, 2, 0, 0, 1.0f},      // 5 stars; mask 375: stars fade out and re-light
        {61, 8, 30, 0, 25.0f},    // 5 flakes up to size 4 (radius 8), toward larger rows
        {61, 8, 100, 3, 12.5f},   // sizes up to 11 (radius 22), toward smaller columns
        {62, 25, 100, 3, 25.0f},  // 5 bubbles, q 25 (radius up to 6), toward larger columns
        {62, 40, 60, 0, 25.0f},   // 8 bubbles, q 15, toward smaller rows
    };
    for (const auto& c : cases) {
        Instance inst(c.id);
        inst->param1 = c.param1;
        inst->param2 = c.param2;
        inst->mode = c.mode;
        inst->fps = c.fps;
        ParticleModel model{c.id, {}};
        Frame got(64, 48), want(64, 48);
        got.fillPattern(uint32_t(c.id + c.param1));
        want.fillPattern(uint32_t(c.id + c.param1));
        for (int frame = 0; frame < 3; ++frame) {
            morvane::seedRandom(uint32_t(40 + frame));
            ASSERT_EQ(ExcuteAmEffect(inst.get(), got.image(), nullptr), 0);
            morvane::seedRandom(uint32_t(40 + frame));
            model.step(want, c.param1, c.param2, c.mode, c.fps);
            ASSERT_EQ(inst->memBuf.capacity, int(model.p.size() * sizeof(Particle)));
            const Particle* r = records(inst.get());
            for (size_t i = 0; i < model.p.size(); ++i) {
                ASSERT_EQ(r[i].size, model.p[i].size)
                    << c.id << " frame " << frame << " record " << i;
                ASSERT_EQ(r[i].x, model.p[i].x) << c.id << " frame " << frame << " record " << i;
                ASSERT_EQ(r[i].y, model.p[i].y) << c.id << " frame " << frame << " record " << i;
                ASSERT_EQ(r[i].value, model.p[i].value)
                    << c.id << " frame " << frame << " record " << i;
            }
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    ASSERT_EQ(got.at(x, y), want.at(x, y))
                        << c.id << " frame " << frame << " at " << x << "," << y;
        }
        Frame before(64, 48);
        before.fillPattern(uint32_t(c.id + c.param1));
        EXPECT_NE(got.bytes(), before.bytes()) << c.id << ": something was drawn";
        EXPECT_TRUE(got.outsideIntact());
    }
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
            for (int k = 0; k < 3; ++k)
                ASSERT_GE(ExcuteAmEffect(inst.get(), ref.image(), nullptr), 0);
        }
        for (float rate : rates) {
            Frame f(96, 64);
            f.fillPattern(4);
            Instance inst(id);
            setInt(inst.get(), AME_PARAM1, 60);
            inst->fps = rate;
            morvane::seedRandom(3);
            morvane::resetBadTvForTests();
            for (int k = 0; k < 3; ++k)
                ASSERT_GE(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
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
    const int32_t(*p)[100] = morvane::kBadTvOffsets;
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
