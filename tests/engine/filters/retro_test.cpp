// Retro filters: curve sets, the random tints under a fixed seed, the seasons strips and
// the dust-and-scratch pass.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <vector>

#include "engine/filters/dispatch.h"
#include "engine/filters/retro.h"
#include "support/engine_frame.h"
#include "framework/random.h"
#include "morvane/tonetables.h"
#include "support/vector_paths.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

class Retro : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetEngineTablesForTests(); }
};

// Runs engine id on f through the engine's public entry, as the effect classes do.
int run(int id, Frame& f) {
    Instance inst(id);
    EXPECT_EQ(inst.status(), 0);
    return ExcuteAmEffect(inst.get(), f.image(), nullptr);
}

template <class T>
Px mapped(Px p, const T* tB, const T* tG, const T* tR) {
    return {uint8_t(tB[p.b]), uint8_t(tG[p.g]), uint8_t(tR[p.r]), p.a};
}

TEST_F(Retro, CurveSetsMapEachChannelThroughItsTable) {
    const struct {
        int id;
        const int *b, *g, *r;
    } cases[] = {
        {49, g_TuneMap_JapanLomoB, g_TuneMap_JapanLomoG, g_TuneMap_JapanLomoR},
        {51, g_TuneMap_MovieLomoB, g_TuneMap_MovieLomoG, g_TuneMap_MovieLomoR},
        {52, g_TuneMap_CrossBlue, g_TuneMap_CrossGreen, g_TuneMap_CrossRed},
        {53, g_TuneMap_RetroBlue, g_TuneMap_RetroGreen, g_TuneMap_RetroRed},
        {55, g_TuneMap_CinnamonBlue, g_TuneMap_CinnamonGreen, g_TuneMap_CinnamonRed},
        {74, g_TuneMap_PurpleLomoBlue, g_TuneMap_PurpleLomoGreen, g_TuneMap_PurpleLomoRed},
        {80, g_TuneMap_BlueTearB, g_TuneMap_BlueTearG, g_TuneMap_BlueTearR},
        {81, g_TuneMap_PurpleLoveB, g_TuneMap_PurpleLoveG, g_TuneMap_PurpleLoveR},
    };
    for (const auto& c : cases) {
        Frame f(7, 3), before(7, 3);
        f.fillPattern(c.id);
        before.fillPattern(c.id);
        ASSERT_EQ(run(c.id, f), 0) << c.id;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(f.at(x, y), mapped(before.at(x, y), c.b, c.g, c.r)) << c.id;
        EXPECT_TRUE(f.outsideIntact()) << c.id;
    }
}

// The engine's own curves of the seasons and XPro looks at their given points: every 16th
// entry from 0 to 240, then entry 255.
TEST(RetroCurves, ProAndPurplePassThroughTheirGivenPoints) {
    const struct {
        const char* name;
        const uint8_t* table;
        int points[17];
    } curves[] = {
        {"ProBlue",
         ProBlue,
         {0, 7, 18, 31, 45, 58, 71, 83, 94, 106, 119, 135, 153, 175, 198, 225, 254}},
        {"ProGreen",
         ProGreen,
         {0, 19, 39, 59, 77, 93, 108, 122, 134, 147, 161, 177, 193, 211, 229, 250, 255}},
        {"ProRed",
         ProRed,
         {0, 8, 17, 24, 31, 37, 43, 49, 56, 106, 143, 173, 199, 220, 238, 255, 255}},
        {"PurpleBlue",
         PurpleBlue,
         {0, 0, 20, 52, 83, 109, 135, 155, 175, 193, 206, 221, 233, 241, 248, 251, 254}},
        {"PurpleGreen",
         PurpleGreen,
         {0, 0, 0, 0, 0, 38, 73, 106, 134, 162, 184, 202, 220, 234, 243, 251, 254}},
        {"PurpleRed",
         PurpleRed,
         {0, 0, 0, 18, 39, 64, 89, 114, 141, 165, 186, 205, 222, 237, 245, 251, 254}},
    };
    for (const auto& c : curves)
        for (int k = 0; k < 17; ++k) {
            const int i = k < 16 ? 16 * k : 255;
            EXPECT_EQ(c.table[i], c.points[k]) << c.name << "[" << i << "]";
        }
}

// 7OS and XPro: the dust pass with its two draws, then a curve set.
TEST_F(Retro, DustThenCurvesInDrawOrder) {
    const struct {
        int id;
        const uint8_t *b8, *g8, *r8;
        const int *b, *g, *r;
    } cases[] = {
        {47, nullptr, nullptr, nullptr, g_TuneMap_Old7OSBlue, g_TuneMap_Old7OSGreen,
         g_TuneMap_Old7OSRed},
        {56, PurpleBlue, PurpleGreen, PurpleRed, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            Frame f(40, 30), expected(40, 30);
            f.fillPattern(seed);
            expected.fillPattern(seed);
            morvane::seedRandom(seed);
            ASSERT_EQ(run(c.id, f), 0);
            morvane::seedRandom(seed);
            const int dust = morvane::nextRandom() % 30;
            const int scratches = morvane::nextRandom() % 5;
            ASSERT_EQ(DoAndNoise(expected.image(), dust, scratches), 0);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    const Px p = expected.at(x, y);
                    const Px want = c.b8 ? mapped(p, c.b8, c.g8, c.r8) : mapped(p, c.b, c.g, c.r);
                    ASSERT_EQ(f.at(x, y), want) << c.id << " seed " << seed << " " << x << "," << y;
                }
        }
    }
}

TEST_F(Retro, DustAndScratchPass) {
    // No dust and no scratches leave the frame as it was.
    Frame f(33, 7), same(33, 7);
    f.fillPattern(5);
    same.fillPattern(5);
    ASSERT_EQ(DoAndNoise(f.image(), 0, 0), 0);
    EXPECT_EQ(f.bytes(), same.bytes());

    // A scratch ANDs each channel with 243, 227, 225 across its columns and adds 30.
    Frame s(20, 3);
    s.fill({31, 31, 31, 7});
    morvane::seedRandom(77);
    const int count = morvane::nextRandom() % 3 + 1;
    const int column = morvane::nextRandom() % 10;
    morvane::seedRandom(77);
    ASSERT_EQ(DoAndNoise(s.image(), 0, 1), 0);
    const uint8_t scratched[3] = {(31 & 243) + 30, (31 & 227) + 30, (31 & 225) + 30};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x) {
            const int j = x - column;
            const uint8_t v = (j >= 0 && j < count) ? scratched[j] : 31;
            ASSERT_EQ(s.at(x, y), (Px{v, v, v, 7})) << x;
        }

    // Frames too narrow for a scratch column keep their pixels, and the draws still run.
    for (int w = 1; w <= 10; ++w) {
        Frame n(w, 4), ref(w, 4);
        n.fillPattern(w);
        ref.fillPattern(w);
        morvane::seedRandom(9);
        ASSERT_EQ(DoAndNoise(n.image(), 0, 4), 0);
        EXPECT_EQ(n.bytes(), ref.bytes()) << w;
        morvane::seedRandom(9);
        for (int i = 0; i < 8; ++i) morvane::nextRandom();
        const int next = morvane::nextRandom();
        morvane::seedRandom(9);
        DoAndNoise(n.image(), 0, 4);
        EXPECT_EQ(morvane::nextRandom(), next);
    }
}

size_t threadCount() {
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

TEST_F(Retro, DustOnlyDarkensAndStartsNoThreads) {
    for (const auto& size : {std::pair<int, int>{1, 1}, {3, 2}, {64, 48}, {1024, 768}}) {
        Frame f(size.first, size.second);
        f.fill({255, 255, 255, 9});
        const size_t threads = threadCount();
        morvane::seedRandom(4);
        ASSERT_EQ(DoAndNoise(f.image(), 29, 0), 0);
        EXPECT_EQ(threadCount(), threads);
        int darker = 0;
        for (int y = 0; y < size.second; ++y)
            for (int x = 0; x < size.first; ++x) {
                const Px p = f.at(x, y);
                EXPECT_EQ(p.a, 9);
                EXPECT_TRUE(p.b == p.g && p.g == p.r);
                darker += p.b < 255;
            }
        if (size.first == 1024) {
            EXPECT_GT(darker, 29 * 35 / 2);  // unscaled specks survive
        }
        EXPECT_TRUE(f.outsideIntact());
    }
}

TEST_F(Retro, CyanBlueTablesBuiltOnce) {
    auto c = [](int i) {
        const int arc = (i * (255 - i)) >> 7;
        return i < 129 ? arc : 255 - arc;
    };
    auto d = [](int i) {
        if (i == 0) return 0;
        const int v = 255 - (256 * (255 - i)) / i;
        return v < 0 ? 0 : v;
    };
    Instance inst(50);
    Frame f(5, 1);
    const int probes[5] = {0, 1, 128, 129, 255};
    for (int x = 0; x < 5; ++x) {
        const uint8_t v = uint8_t(probes[x]);
        f.set(x, 0, {v, v, v, 3});
    }
    ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
    for (int x = 0; x < 5; ++x) {
        const int i = probes[x];
        const Px want{uint8_t(int(0.6 * i + 0.4 * c(i))), uint8_t(int(0.7 * i + 0.3 * c(i))),
                      uint8_t(int((1.0 - 0.7) * i + 0.7 * d(i))), 3};
        EXPECT_EQ(f.at(x, 0), want) << i;
    }
    EXPECT_EQ(c(128), 127);
    EXPECT_EQ(c(129), 129);
    EXPECT_EQ(inst->changeBits & AME_CHANGE_TABLES, 0);
    // Kept tables are used as they stand on later frames.
    static_cast<uint8_t*>(inst->memBuf.pointer)[7] = 99;
    Frame g(1, 1);
    g.set(0, 0, {7, 0, 0, 0});
    ASSERT_EQ(ExcuteAmEffect(inst.get(), g.image(), nullptr), 0);
    EXPECT_EQ(g.at(0, 0).b, 99);
}

TEST_F(Retro, CyanBlueWithoutWorkMemory) {
    Instance inst(50);
    Frame f(4, 2), ref(4, 2);
    f.fillPattern(3);
    ref.fillPattern(3);
    morvane::failEngineAllocationsForTests(1);
    EXPECT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), AME_E_MEMORY);
    EXPECT_EQ(f.bytes(), ref.bytes());
}

// Old movie on one group of four and a row tail: flicker offsets by group index and the
// index update from the new red values.
TEST_F(Retro, OldMovieFlickerIndex) {
    Frame f(5, 2), src(5, 2);
    f.fillPattern(11);
    src.fillPattern(11);
    morvane::seedRandom(21);
    int k = morvane::nextRandom() & 63;
    int fl[68];
    for (int& v : fl) v = (morvane::nextRandom() & 31) - 16;
    const int dust = morvane::nextRandom() % 30, scratches = morvane::nextRandom() % 5;
    ASSERT_EQ(DoAndNoise(src.image(), dust, scratches), 0);
    morvane::seedRandom(21);
    ASSERT_EQ(run(44, f), 0);
    auto clip = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    for (int y = 0; y < 2; ++y) {
        int sum = 0;
        for (int x = 0; x < 5; ++x) {
            const Px p = src.at(x, y);
            const int a = (p.r + p.b) >> 1;
            const int off = x < 4 ? fl[k + x] : fl[k];
            const uint8_t bg = uint8_t(clip(g_FuncMap_Levels_0_255_1_50_240[a & 248] + off));
            const uint8_t r = uint8_t(clip(g_FuncMap_Levels_0_255_1_120_250[a] + off));
            ASSERT_EQ(f.at(x, y), (Px{bg, bg, r, p.a})) << x << "," << y;
            if (x < 4) sum += r;
            if (x == 3) k = (k + sum + 4) & 63;
            if (x == 4) k = (k + r + 1) & 63;
        }
    }
}

// 1839: the gain per group and per tail pixel, and every gain within 224..287.
TEST_F(Retro, Toned1839GainRules) {
    for (int w : {1, 3, 5, 7, 9}) {
        Frame f(w, 3), src(w, 3);
        f.fillPattern(w);
        src.fillPattern(w);
        morvane::seedRandom(5);
        int k = morvane::nextRandom() & 63;
        int g[68];
        for (int& v : g) v = (morvane::nextRandom() & 63) + 224;
        morvane::seedRandom(5);
        ASSERT_EQ(run(45, f), 0);
        int prevGain = 0;
        for (int y = 0; y < 3; ++y) {
            int first = 0;
            for (int x = 0; x < w; ++x) {
                const Px p = src.at(x, y);
                const int Y = (p.b + 2 * p.g + p.r) >> 2;
                int gain;
                const bool tail = x >= (w & ~3);
                if (tail) {
                    k = (Y * y + prevGain * x + Y) & 63;
                    gain = prevGain = g[k];
                } else {
                    gain = g[k + (x & 3)];
                }
                ASSERT_GE(gain, 224);
                ASSERT_LE(gain, 287);
                const int v = (g_FuncMap_Levels_1_206_1p05_27_207[Y] * gain) >> 8;
                ASSERT_LE(v, 232);
                const Px want{uint8_t(g_FuncMap_Levels_0_255_1_12_185[v]),
                              uint8_t(g_FuncMap_Levels_0_235_1_10_196[v]),
                              uint8_t(g_FuncMap_Levels_0_242_1p09_1_216[v]), p.a};
                ASSERT_EQ(f.at(x, y), want) << "w " << w << " at " << x << "," << y;
                if (!tail && (x & 3) == 0) first = v;
                if (!tail && (x & 3) == 3) k = (first * y + k + (x - 3) * g[k] + 4) & 63;
            }
        }
    }
}

TEST_F(Retro, GreyGrainLooks) {
    // 1920 and grey retro: grey pixels darkened by a grain factor in 192..223 / 256.
    for (int id : {46, 54}) {
        Frame f(17, 9), src(17, 9);
        f.fillPattern(id);
        src.fillPattern(id);
        morvane::seedRandom(8);
        ASSERT_EQ(run(id, f), 0);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 17; ++x) {
                const Px p = f.at(x, y);
                EXPECT_TRUE(p.b == p.g && p.g == p.r) << id;
                EXPECT_EQ(p.a, src.at(x, y).a) << id;
                EXPECT_LE(p.b, 222) << id;
            }
        EXPECT_TRUE(f.outsideIntact());
    }
    // 1920, pixel by pixel over two rows: k from the first draw, then the dust pass with the
    // next two; each pixel's grain n = rand_byte[k] >> 3 darkens its grey to
    // grey x (n + 192) >> 8, and k runs on by n + 192 + the new grey.
    {
        Frame f(12, 2), want(12, 2);
        f.fillPattern(46);
        want.fillPattern(46);
        morvane::seedRandom(19);
        uint32_t k = uint32_t(morvane::nextRandom() & 255);
        const int dust = morvane::nextRandom() % 30, scratches = morvane::nextRandom() % 5;
        ASSERT_EQ(DoAndNoise(want.image(), dust, scratches), 0);
        morvane::seedRandom(19);
        ASSERT_EQ(run(46, f), 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 12; ++x) {
                const Px p = want.at(x, y);
                const uint32_t n = rand_byte[k & 1023] >> 3;
                const uint8_t g = uint8_t((((p.b + 2 * p.g + p.r) >> 2) * (n + 192)) >> 8);
                ASSERT_EQ(f.at(x, y), (Px{g, g, g, p.a})) << x << "," << y;
                k = (k + n + 192 + g) & 0xFFFF;
            }
    }
    // Grey retro, first pixel exactly: the first draws give k and s.
    Frame one(1, 1);
    one.set(0, 0, {100, 50, 200, 1});
    morvane::seedRandom(31);
    const uint32_t k = uint32_t(morvane::nextRandom() & 0xFFFF);
    const uint32_t s = uint32_t(morvane::nextRandom());
    morvane::seedRandom(31);
    ASSERT_EQ(run(54, one), 0);
    const uint32_t a = (200 + 100) >> 1;
    const uint32_t n = rand_byte[(a * k + s) & 1023] >> 3;
    const uint8_t g = uint8_t((a * (n + 192)) >> 8);
    EXPECT_EQ(one.at(0, 0), (Px{g, g, g, 1}));
}

TEST_F(Retro, SienaTintsRedByTheRandomTable) {
    Frame f(3, 1), src(3, 1);
    f.fillPattern(2);
    src.fillPattern(2);
    morvane::seedRandom(12);
    uint32_t k = uint32_t(morvane::nextRandom() & 255);
    const int dust = morvane::nextRandom() % 30, scratches = morvane::nextRandom() % 5;
    ASSERT_EQ(DoAndNoise(src.image(), dust, scratches), 0);
    morvane::seedRandom(12);
    ASSERT_EQ(run(48, f), 0);
    for (int x = 0; x < 3; ++x) {
        const Px p = src.at(x, 0);
        const Px want{uint8_t(g_TuneMap_OldSienaBlue[p.b]), uint8_t(g_TuneMap_OldSienaGreen[p.g]),
                      uint8_t((g_TuneMap_Old7OSRed[p.r] * rand_byte[k & 1023]) >> 8), p.a};
        ASSERT_EQ(f.at(x, 0), want) << x;
        k = (want.b + want.g + want.r + k) & 0xFFFF;
    }
}

TEST_F(Retro, SeasonsStrips) {
    Frame f(642, 2), src(642, 2);
    f.fillPattern(6);
    src.fillPattern(6);
    ASSERT_EQ(run(65, f), 0);
    auto clip = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    // 642 columns: strips of 160, dividers of (int)(642/640 * 4) = 4 columns.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 642; ++x) {
            const Px p = src.at(x, y);
            Px want = p;
            if (x >= 640) {
                want = p;  // the width mod 4 columns stay as they were
            } else if (x % 160 >= 156 && x < 480) {
                want = {0, 0, 0, p.a};
            } else if (x < 160) {
                want = mapped(p, g_TuneMap_CrossBlue, g_TuneMap_CrossGreen, g_TuneMap_CrossRed);
            } else if (x < 320) {
                want = mapped(p, ProBlue, ProGreen, ProRed);
            } else if (x < 480) {
                want = {clip(p.b - 45), clip(p.g - 22), clip(p.r + 45), p.a};
            } else {
                want = {clip(p.b + 90), clip(p.g + 45), clip(p.r - 90), p.a};
            }
            ASSERT_EQ(f.at(x, y), want) << x;
        }
    // Narrow frames: dividers wider than their strips stay inside the row.
    for (int w = 1; w < 16; ++w) {
        Frame n(w, 2);
        n.fillPattern(w);
        ASSERT_EQ(run(65, n), 0);
        EXPECT_TRUE(n.outsideIntact()) << w;
        const int q = w >> 2;
        for (int x = 0; x < 3 * q; ++x) {
            const Px p = n.at(x, 0);
            EXPECT_TRUE(p.b == 0 && p.g == 0 && p.r == 0) << w << " " << x;
        }
    }
}

// The stretch, the luma, the tone rows and the exposure curve, computed as written, on
// chosen pixels (the pivots, the ends) and on frames of patterns on every path.
Px youthFreshOf(Px p) {
    auto stretch = [](int v, int pivot) {
        return (163 * v + 92 * (v > pivot ? v - pivot : pivot - v)) >> 8;
    };
    const int r1 = stretch(p.r, 17), g1 = stretch(p.g, 39), b1 = stretch(p.b, 135);
    const int Y = (76 * r1 + 150 * g1 + 29 * b1 + 255) >> 8;
    auto out = [&](int c1, const int* table) {
        const int fv = table[Y] >> 1;
        const float o = c1 < 128 ? float(c1) / 255.0f * float(2 * fv + 128)
                                 : 255.0f - float(255 - c1) * 2.0f * float(191 - fv) / 255.0f;
        return uint8_t(g_FuncMap_FreshExposure[int(o)]);
    };
    return {out(b1, g_TuneMap_FreshnessBlue), out(g1, g_TuneMap_FreshnessGreen),
            out(r1, g_TuneMap_FreshnessRed), p.a};
}

TEST_F(Retro, YouthFreshPixels) {
    const Px cases[] = {{135, 39, 17, 4}, {0, 0, 0, 0}, {255, 255, 255, 255}, {10, 200, 130, 8}};
    Frame f(4, 1);
    for (int x = 0; x < 4; ++x) f.set(x, 0, cases[x]);
    ASSERT_EQ(run(75, f), 0);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(f.at(x, 0), youthFreshOf(cases[x])) << x;

    for (morvane::VectorPath path : testsupport::availablePaths()) {
        testsupport::PinnedPath pin(path);
        for (const int w : {1, 15, 16, 17, 61}) {
            Frame g(w, 5), before(w, 5);
            g.fillPattern(uint32_t(w));
            before.fillPattern(uint32_t(w));
            ASSERT_EQ(run(75, g), 0);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(g.at(x, y), youthFreshOf(before.at(x, y)))
                        << testsupport::pathName(path) << " " << w << ": " << x << "," << y;
            EXPECT_TRUE(g.outsideIntact());
        }
    }
}

TEST_F(Retro, YouthFreshEveryColourOnEveryPath) {
    testsupport::expectEveryColourOnEveryPath([](AME_IMAGE* img) {
        Instance inst(75);
        return ExcuteAmEffect(inst.get(), img, nullptr);
    });
}

TEST_F(Retro, EllipseFrame) {
    Frame f(9, 9);
    f.fill({200, 100, 50, 5});
    EXPECT_EQ(DoAddFrame(f.image(), 4, 1), AME_E_PARAM);
    EXPECT_EQ(f.at(0, 0), (Px{200, 100, 50, 5}));
    ASSERT_EQ(DoAddFrame(f.image(), 4, 4), 0);
    // a = b = 2, k = 1024, E = 16: the centre is kept, the corner goes black, and (4, 1)
    // at D = 9 keeps (16 + 16 - 9) * 256 / 28 = 210 / 256.
    EXPECT_EQ(f.at(4, 4), (Px{200, 100, 50, 5}));
    EXPECT_EQ(f.at(0, 0), (Px{0, 0, 0, 5}));
    EXPECT_EQ(f.at(4, 1), (Px{200 * 210 >> 8, 100 * 210 >> 8, 50 * 210 >> 8, 5}));
    EXPECT_TRUE(f.outsideIntact());
    // An ellipse larger than any frame coordinate keeps 64-bit products exact.
    Frame big(3, 3);
    big.fill({9, 9, 9, 9});
    ASSERT_EQ(DoAddFrame(big.image(), 200000, 200000), 0);
    EXPECT_EQ(big.at(0, 0), (Px{9, 9, 9, 9}));
}

}  // namespace
