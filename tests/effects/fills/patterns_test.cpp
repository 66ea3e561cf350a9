// Background patterns: their sizes on a 640 x 360 backdrop, the shared random generator,
// and safety on every size and level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "effects/fills/BackGroundEffect.h"

namespace {

using morvane::BackGroundEffect;

struct Buffer {
    int w, h;
    std::vector<uint8_t> px;
    Buffer(int width, int height, uint32_t seed = 1)
        : w(width), h(height), px(size_t(width) * height * 4) {
        uint32_t s = seed * 2654435761u + 7;
        for (size_t i = 0; i < px.size(); ++i) {
            s = s * 1664525u + 1013904223u;
            px[i] = (i % 4 == 3) ? uint8_t(s >> 28) : uint8_t(s >> 24);
        }
    }
    uint8_t* data() { return px.data(); }
    const uint8_t* at(int x, int y) const { return px.data() + (size_t(y) * w + x) * 4; }
    void fill(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
        for (size_t i = 0; i < px.size(); i += 4)
            px[i] = b, px[i + 1] = g, px[i + 2] = r, px[i + 3] = a;
    }
};

class Patterns : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetBackgroundRandomForTests(); }
};

TEST_F(Patterns, XorshiftIsThePublishedGenerator) {
    uint64_t x = 123456789, y = 362436069, z = 521288629;
    for (int i = 0; i < 3; ++i) {
        uint64_t t;
        x ^= x << 16;
        x ^= x >> 5;
        x ^= x << 1;
        t = x;
        x = y;
        y = z;
        z = t ^ x ^ y;
        EXPECT_EQ(BackGroundEffect::xorshf96(), z) << i;
    }
    EXPECT_EQ(BackGroundEffect::getRandomInt(7, 7), 7);  // empty range
    for (int i = 0; i < 100; ++i) {
        const int v = BackGroundEffect::getRandomInt(-5, 5);
        EXPECT_GE(v, -5);
        EXPECT_LT(v, 5);
    }
    EXPECT_NEAR(BackGroundEffect::qckSqrt(2.0f), std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(BackGroundEffect::qckSqrt(10000.0f), 100.0f, 1e-2);
}

// The generator keeps only the number of values drawn; the state at a count comes from a
// jump, which must land where stepping does.
TEST_F(Patterns, XorshiftJumpsLandWhereSteppingDoes) {
    uint64_t x = 123456789, y = 362436069, z = 521288629;
    std::vector<uint64_t> stepped;
    for (int i = 0; i < 30000; ++i) {
        uint64_t t = x ^ (x << 16);
        t ^= t >> 5;
        t ^= t << 1;
        x = y;
        y = z;
        z = t ^ x ^ y;
        stepped.push_back(z);
    }
    for (uint64_t n : {0u, 1u, 2u, 63u, 64u, 4095u, 4096u, 16385u, 29999u}) {
        morvane::setBackgroundDrawsForTests(n);
        EXPECT_EQ(BackGroundEffect::xorshf96(), stepped[n]) << n;
    }
    // Far out: the value at n + k is the k-th after the one at n.
    for (uint64_t n : {(1ull << 40) + 12345, (1ull << 63) + 7, ~0ull - 100}) {
        morvane::setBackgroundDrawsForTests(n);
        std::vector<uint64_t> run;
        for (int k = 0; k < 50; ++k) run.push_back(BackGroundEffect::xorshf96());
        morvane::setBackgroundDrawsForTests(n + 49);
        EXPECT_EQ(BackGroundEffect::xorshf96(), run.back()) << n;
    }
}

// Every pattern on every size and level: no hang, no stray write (sanitizer build), alpha
// never written.
TEST_F(Patterns, AnySizeAnyLevelKeepsAlpha) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::function<void(Buffer&, float)>> all = {
        [](Buffer& b, float l) { BackGroundEffect::threeD(b.data(), b.w, b.h, l); },
        [](Buffer& b, float l) { BackGroundEffect::wave(b.data(), b.w, b.h, b.w / 2, b.h / 2, l); },
        [](Buffer& b, float l) {
            BackGroundEffect::diamondWave(b.data(), b.w, b.h, b.w / 2, b.h / 2, l);
        },
        [](Buffer& b, float l) { BackGroundEffect::mosic(b.data(), b.w, b.h, l); },
        [](Buffer& b, float l) { BackGroundEffect::blackNet(b.data(), b.w, b.h, l); },
        [](Buffer& b, float l) { BackGroundEffect::perspect(b.data(), b.w, b.h, l); },
        [](Buffer& b, float l) { BackGroundEffect::hola(b.data(), b.w, b.h, l); },
        [](Buffer& b, float l) { BackGroundEffect::brick(b.data(), b.w, b.h, l); },
        [](Buffer& b, float l) { BackGroundEffect::oyster(b.data(), b.w, b.h, l); },
        [](Buffer& b, float l) { BackGroundEffect::diamondBlur(b.data(), b.w, b.h, l); },
        [](Buffer& b, float l) { BackGroundEffect::frosted(b.data(), b.w, b.h, l); },
        [](Buffer& b, float l) { BackGroundEffect::noise(b.data(), b.w, b.h, l); },
        [](Buffer& b, float l) { BackGroundEffect::gaussianBar(b.data(), b.w, b.h, l); },
        [](Buffer& b, float l) { BackGroundEffect::rippleH(b.data(), b.w, b.h, l); },
        [](Buffer& b, float l) { BackGroundEffect::rippleV(b.data(), b.w, b.h, l); },
        [](Buffer& b, float l) { BackGroundEffect::gray(b.data(), b.w, b.h, l); },
    };
    const int sizes[][2] = {{1, 1}, {3, 3}, {4, 4}, {7, 7}, {9, 9}, {8, 1080}, {1080, 8}, {33, 17}};
    for (size_t k = 0; k < all.size(); ++k)
        for (const auto& s : sizes)
            for (float level : {-1.0f, 0.0f, 1.0f, 5.0f, nan, 1e9f, -1e9f}) {
                Buffer b(s[0], s[1], uint32_t(k));
                const Buffer before = b;
                all[k](b, level);
                for (size_t i = 3; i < b.px.size(); i += 4) ASSERT_EQ(b.px[i], before.px[i]) << k;
            }
}

TEST_F(Patterns, CellsAndBarsOn640x360) {
    Buffer b(640, 360, 3);
    const Buffer sharp = b;
    BackGroundEffect::threeD(b.data(), 640, 360, 0.5f);
    // Cells of 36 with inner 33: offsets 34 and 35 are sharp lines.
    for (int y : {0, 33, 34, 35, 36, 200}) {
        for (int x : {0, 33, 34, 35, 36, 300}) {
            const bool line = (y % 36) > 33 || (x % 36) > 33;
            if (line) {
                EXPECT_EQ(std::memcmp(b.at(x, y), sharp.at(x, y), 3), 0) << x << "," << y;
            }
        }
    }
    Buffer bar(640, 360, 4), blurred(640, 360, 5);
    const Buffer before = bar;
    BackGroundEffect::gaussianBar(bar.data(), blurred.data(), 640, 360, 0.0f);
    for (int x = 0; x < 640; x += 7) {
        const int y = 100;
        const bool fromSharp = (x + y) % 72 > 57;
        EXPECT_EQ(std::memcmp(bar.at(x, y), fromSharp ? blurred.at(x, y) : before.at(x, y), 3), 0)
            << x;
    }
}

TEST_F(Patterns, RingsAddARisingRamp) {
    Buffer b(640, 360);
    b.fill(0, 0, 0, 9);
    BackGroundEffect::wave(b.data(), 640, 360, 320, 180, 0.0f);
    // P = 45, half = 22.
    for (int x = 320; x < 640; x += 3) {
        const int d = int(BackGroundEffect::qckSqrt(float((x - 320) * (x - 320))));
        const int m = d % 45;
        const int v = (m < 22 ? (m * 256) / 45 : ((m - 22) * 256) / 45) >> 1;
        EXPECT_EQ(b.at(x, 180)[0], v) << x;
    }
    Buffer dw(640, 360);
    dw.fill(250, 250, 250, 0);
    BackGroundEffect::diamondWave(dw.data(), 640, 360, 320, 180, 0.0f);
    EXPECT_EQ(dw.at(320 + 21, 180)[1], 255);  // clamped at 255
}

TEST_F(Patterns, BlocksNetsAndGrey) {
    Buffer b(640, 360, 6);
    const Buffer src = b;
    BackGroundEffect::mosic(b.data(), 640, 360, 0.04f);  // block 10
    for (int y = 0; y < 360; y += 3)
        for (int x = 0; x < 640; x += 7)
            ASSERT_EQ(std::memcmp(b.at(x, y), src.at(x - x % 10, y - y % 10), 3), 0)
                << x << "," << y;

    Buffer n(640, 360, 7);
    const Buffer nsrc = n;
    BackGroundEffect::blackNet(n.data(), 640, 360, 0.0f);  // cell 4, half 2
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t* p = nsrc.at(x, y);
            const int g = (p[0] + p[1] + p[2]) / 3;
            const int want = (x % 4 < 2 && y % 4 < 2) ? g : g >> 1;
            EXPECT_EQ(n.at(x, y)[0], want);
        }

    Buffer g(2, 1);
    g.px = {100, 100, 100, 1, 200, 200, 200, 2};
    BackGroundEffect::gray(g.data(), 2, 1, 0.0f);
    EXPECT_EQ(g.px[0], 150);
    EXPECT_EQ(g.px[4], 255);
}

TEST_F(Patterns, NoiseAndFrostedMoveTheGenerator) {
    Buffer b(640, 360, 8);
    b.fill(100, 100, 100, 0);
    BackGroundEffect::noise(b.data(), 640, 360, 0.5f);
    std::set<int> steps;
    for (size_t i = 0; i < b.px.size(); i += 4) steps.insert(int(b.px[i]) - 100);
    EXPECT_EQ(steps, (std::set<int>{-25, 0, 25}));

    Buffer f1(64, 400, 9), f2(64, 400, 9);
    BackGroundEffect::frosted(f1.data(), 64, 400, 0.5f);
    BackGroundEffect::frosted(f2.data(), 64, 400, 0.5f);
    EXPECT_NE(f1.px, f2.px);  // the generator moved on by 10000 draws
}

TEST_F(Patterns, TilesAndRipples) {
    // Discs of diameter 60 on a 60-pixel grid: a disc's pixels take its centre's colour.
    Buffer b(640, 360, 10);
    const Buffer src = b;
    BackGroundEffect::hola(b.data(), 640, 360, 0.0f);
    EXPECT_EQ(std::memcmp(b.at(125, 62), src.at(120, 60), 3), 0);

    // Ripple rows shift by (int)(sin(y k) A), A = 9.864 at level 0.33 on height 360.
    Buffer r(640, 360, 11);
    const Buffer rs = r;
    BackGroundEffect::rippleH(r.data(), 640, 360, 0.33f);
    const float amp = (0.33f * 0.8f + 0.01f) * 360.0f / 10.0f;
    EXPECT_NEAR(amp, 9.864f, 1e-4);
    for (int y : {0, 9, 30, 100}) {
        const int off = int(std::sin(y * (60.0 / 360)) * amp);
        for (int x : {0, 5, 320, 639}) {
            int s = x + off;
            if (s < 0) s = -s;
            if (s >= 640) s = 2 * 640 - 2 - s;
            EXPECT_EQ(std::memcmp(r.at(x, y), rs.at(s, y), 3), 0) << x << "," << y;
        }
    }
    // Narrow frames: the reflection alone would still leave the frame.
    Buffer narrow(2, 500, 12);
    BackGroundEffect::rippleH(narrow.data(), 2, 500, 1.0f);
    BackGroundEffect::rippleV(narrow.data(), 2, 500, 1.0f);
}

TEST_F(Patterns, MixPatternBlendsByAlpha) {
    Buffer b(3, 2);
    b.fill(0, 100, 200, 77);
    std::vector<uint8_t> pat = {255, 0, 0, 255, 0, 0, 0, 0};  // 2 x 1: opaque blue, clear
    BackGroundEffect::mixPattern(b.data(), 3, 2, pat.data(), 2, 1);
    EXPECT_EQ(b.at(0, 0)[0], (255 * 255 + 0) >> 8);
    EXPECT_EQ(b.at(1, 0)[2], (200 * 255) >> 8);
    EXPECT_EQ(b.at(2, 1)[3], 77);
    BackGroundEffect::mixPattern(b.data(), 3, 2, pat.data(), 0, 1);  // no pattern: unchanged
}

}  // namespace
