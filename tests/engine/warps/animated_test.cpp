// The rain-drop and flame warps against their references over several frames (random parts
// exact under a fixed seed), the flame palette, and the state copy between two instances.
#include <gtest/gtest.h>

#include <climits>

#include "framework/random.h"
#include "plugin/reset.h"
#include "refs.h"

using namespace warps2;

namespace {

using morvane::nextRandom;
using morvane::seedRandom;

class Animated : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
    void TearDown() override { morvane::resetProcessStateForTests(); }
};

const int32_t* mapOf(const Instance& inst, int which, int w, int h) {
    return static_cast<const int32_t*>(inst->memBuf.pointer) + static_cast<size_t>(which) * w * h;
}

void expectMap(const Instance& inst, int which, const std::vector<int64_t>& ref, int w, int h) {
    const int32_t* m = mapOf(inst, which, w, h);
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(m[i], ref[static_cast<size_t>(i)]) << "cell " << i;
}

TEST_F(Animated, PaletteRunsThroughItsAnchors) {
    const uint16_t* t = morvane::table_frame;
    auto red = [&](int i) { return t[i] >> 11; };
    auto green = [&](int i) { return (t[i] >> 5) & 63; };
    auto blue = [&](int i) { return t[i] & 31; };
    struct Anchor {
        int i, r, g, b;
    };
    for (const Anchor a :
         {Anchor{64, 5, 1, 0}, {128, 25, 10, 0}, {192, 31, 23, 2}, {255, 31, 30, 5}}) {
        EXPECT_EQ(red(a.i), a.r) << a.i;
        EXPECT_EQ(green(a.i), a.g) << a.i;
        EXPECT_EQ(blue(a.i), a.b) << a.i;
    }
    for (int i = 0; i <= 34; ++i) EXPECT_EQ(t[i], 0) << i;
    for (int i = 250; i < 256; ++i) EXPECT_EQ(t[i], 64453) << i;
    for (int i = 1; i < 256; ++i) {
        EXPECT_GE(red(i), red(i - 1)) << i;
        EXPECT_GE(green(i), green(i - 1)) << i;
        EXPECT_GE(blue(i), blue(i - 1)) << i;
        EXPECT_LE(t[i - 1], 64453 - (i - 1 < 250));
    }
    // Where each channel starts and where it reaches its top.
    EXPECT_EQ(red(35), 1);
    EXPECT_EQ(red(174), 30);
    EXPECT_EQ(red(175), 31);
    EXPECT_EQ(green(54), 0);
    EXPECT_EQ(green(55), 1);
    EXPECT_EQ(green(249), 29);
    EXPECT_EQ(blue(138), 0);
    EXPECT_EQ(blue(139), 1);
    EXPECT_EQ(blue(242), 4);
    EXPECT_EQ(blue(243), 5);
}

// Frames of a run: size and parameters may change between them.
struct Step {
    int w, h, param1, param2;
};

TEST_F(Animated, RainDropsFollowTheReference) {
    const std::vector<Step> runs[] = {
        {{160, 120, 100, 100},
         {160, 120, 100, 100},
         {160, 120, 30, 60},
         {160, 120, 0, 1},
         {160, 120, 100, 100},
         {96, 72, 100, 100},
         {96, 72, 50, 100}},
        {{37, 23, 50, 50}, {37, 23, 50, 50}, {37, 23, -5, 500}, {37, 23, 200, 0}},
        {{5, 3, 50, 50}, {5, 3, 100, 100}, {1, 3, 50, 50}, {3, 1, 50, 50}},
    };
    uint32_t seed = 11;
    for (const auto& frames : runs) {
        Instance inst(1036);
        RainState ref;
        int expectedIndex = 0;
        for (const Step& s : frames) {
            Frame f(s.w, s.h, 7);
            f.fillPattern(seed);
            inst->param1 = s.param1;
            inst->param2 = s.param2;
            seedRandom(seed);
            const int rnd = nextRandom();
            const Pixels want = rainRef(ref, pixelsOf(f), s.param1, s.param2, rnd);
            seedRandom(seed++);
            ASSERT_EQ(run(inst, f), 0);
            ASSERT_TRUE(f.outsideIntact());
            ASSERT_TRUE(pixelsOf(f) == want) << s.w << "x" << s.h << " seed " << seed;
            expectedIndex = 1 - expectedIndex;
            EXPECT_EQ(inst->stateIndex, expectedIndex);
            EXPECT_EQ(inst->changeBits & AME_CHANGE_SIZE, 0);
            expectMap(inst, 0, ref.m[0], s.w, s.h);
            expectMap(inst, 1, ref.m[1], s.w, s.h);
        }
    }
}

TEST_F(Animated, RainDropsOnLowFramesAndWithoutMemory) {
    // One or two rows: no wave step and no row displaced.
    for (const Step s : {Step{9, 2, 100, 100}, Step{40, 1, 100, 100}, Step{1, 1, 0, 0}}) {
        Instance inst(1036);
        inst->param1 = s.param1;
        inst->param2 = s.param2;
        for (int k = 0; k < 3; ++k) {
            Frame f(s.w, s.h, 5);
            f.fillPattern(static_cast<uint32_t>(k));
            const auto before = f.bytes();
            EXPECT_EQ(run(inst, f), 0);
            EXPECT_EQ(f.bytes(), before) << s.w << "x" << s.h;
        }
    }
    // No work memory: -6, the frame unchanged, the random number drawn all the same.
    Instance inst(1036);
    Frame f(16, 12);
    f.fillPattern(4);
    primeCopy(inst.get(), f);
    const auto before = f.bytes();
    seedRandom(5);
    nextRandom();
    const int second = nextRandom();
    seedRandom(5);
    morvane::failEngineAllocationsForTests(1);
    EXPECT_EQ(DoWarpRainDrop(f.image(), inst.get()), -6);
    EXPECT_EQ(f.bytes(), before);
    EXPECT_EQ(nextRandom(), second);
}

TEST_F(Animated, DropRainStampsInsideTheMapOnly) {
    struct Case {
        int cx, cy, r, result;
        int stamped;  // cells set to -depth
    };
    const Case cases[] = {
        {3, 3, 2, 0, 9},
        {2, 2, 2, 0, 9},
        {5, 3, 3, 0, 25},
        {6, 4, 2, 0, 9},
        {1, 1, 2, -1, 0},
        {7, 3, 2, -1, 0},
        {3, 3, 0, 0, 0},
        {0, 0, 0, 0, 0},
        {3, 3, -1, 0, 0},
        {8, 3, 1, -1, 0},
        {INT_MAX, 0, INT_MAX, -1, 0},
        {INT_MIN, INT_MIN, 1, -1, 0},
    };
    for (const Case& c : cases) {
        std::vector<int> map(8 * 6, 7);
        EXPECT_EQ(DropRain(c.cx, c.cy, c.r, 9, 8, 6, map.data()), c.result)
            << c.cx << "," << c.cy << " r " << c.r;
        int stamped = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const int v = map[static_cast<size_t>(y) * 8 + x];
                if (v == -9) {
                    ++stamped;
                    EXPECT_LT((x - c.cx) * (x - c.cx) + (y - c.cy) * (y - c.cy), c.r * c.r);
                } else {
                    EXPECT_EQ(v, 7);
                }
            }
        EXPECT_EQ(stamped, c.stamped) << c.cx << "," << c.cy << " r " << c.r;
    }
    EXPECT_EQ(DropRain(3, 3, 2, 9, 8, 6, nullptr), -1);
}

struct FlameStep {
    int w, h, param1, mode;
};

TEST_F(Animated, FlamesFollowTheReference) {
    const std::vector<FlameStep> runs[] = {
        {{40, 30, 100, 0},
         {40, 30, 100, 0},
         {40, 30, 70, 0},
         {40, 30, 100, 0},
         {40, 30, 100, 0},
         {64, 48, 100, 0},
         {64, 48, 100, 0},
         {20, 10, 100, 0}},
        {{33, 17, 100, 1}, {33, 17, 100, 1}, {33, 17, 45, 1}, {33, 17, 100, 3}, {33, 17, 100, 1}},
        {{7, 5, 100, 0},
         {3, 2, 100, 1},
         {1, 3, 100, 0},
         {2, 1, 100, 0},
         {1, 1, 100, 1},
         {4, 4, 100, 0}},
    };
    uint32_t seed = 30;
    for (const auto& frames : runs) {
        Instance inst(1037);
        FlameState ref;
        for (const FlameStep& s : frames) {
            Frame f(s.w, s.h, 3);
            f.fillPattern(seed);
            inst->param1 = s.param1;
            inst->mode = s.mode;
            seedRandom(seed);
            const Pixels want =
                flamesRef(ref, pixelsOf(f), s.param1, s.mode, [] { return nextRandom(); });
            seedRandom(seed++);
            ASSERT_EQ(run(inst, f), 0);
            ASSERT_TRUE(f.outsideIntact());
            ASSERT_TRUE(pixelsOf(f) == want) << s.w << "x" << s.h << " mode " << s.mode;
            expectMap(inst, 0, std::vector<int64_t>(ref.heat.begin(), ref.heat.begin() + s.w * s.h),
                      s.w, s.h);
            EXPECT_EQ(inst->changeBits & AME_CHANGE_TABLES, 0);
        }
    }
}

TEST_F(Animated, FlamesWithoutOpacityLeaveTheFrame) {
    Instance inst(1037);
    inst->param1 = 0;
    for (int k = 0; k < 4; ++k) {
        Frame f(24, 18);
        f.fillPattern(static_cast<uint32_t>(k));
        const auto before = f.bytes();
        EXPECT_EQ(run(inst, f), 0);
        EXPECT_EQ(f.bytes(), before);
    }
    // There is heat all the same: the picture is the copy because every alpha is 0.
    const int32_t* heat = mapOf(inst, 0, 24, 18);
    int hot = 0;
    for (int i = 0; i < 24 * 18; ++i) hot += (heat[i] & 255) != 0;
    EXPECT_GT(hot, 0);
}

// On a flat picture, mode 1 is mode 0 mirrored left to right and hung from the top: frame
// row y of one shows what frame row h + 1 - y of the other does.
TEST_F(Animated, FlamesFromTheTopMirrorThoseFromTheBottom) {
    const int w = 21, h = 15;
    Pixels out[2];
    for (int mode : {0, 1}) {
        morvane::resetProcessStateForTests();
        Instance inst(1037);
        inst->param1 = 100;
        inst->mode = mode;
        Frame f(w, h);
        for (int k = 0; k < 3; ++k) {
            f.fill({40, 80, 120, 200});
            ASSERT_EQ(run(inst, f), 0);
        }
        out[mode] = pixelsOf(f);
    }
    int differing = 0;
    for (int y = 2; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                ASSERT_EQ(out[1].get(x, y, c), out[0].get(w - 1 - x, h + 1 - y, c))
                    << x << "," << y;
                differing += out[0].get(x, y, c) != (c == 0   ? 40
                                                     : c == 1 ? 80
                                                     : c == 2 ? 120
                                                              : 200);
            }
    EXPECT_GT(differing, 0);
    for (int x = 0; x < w; ++x) EXPECT_EQ(out[0].get(x, 0, 2), 120);  // row 0 is never written
}

// Runs n frames of id at w x h.
void animate(const Instance& inst, int w, int h, int n, uint32_t seed) {
    for (int k = 0; k < n; ++k) {
        Frame f(w, h);
        f.fillPattern(seed + static_cast<uint32_t>(k));
        ASSERT_EQ(run(inst, f), 0);
    }
}

TEST_F(Animated, FlamesCopiedToALargerFrameGoOnFromTheResampledHeat) {
    Instance src(1037), dst(1037);
    src->param1 = 100;
    animate(src, 100, 100, 4, 1);
    ASSERT_EQ(CopyEffect(src.get(), dst.get(), 200, 200), 0);
    EXPECT_EQ(dst->width, 200);
    EXPECT_EQ(dst->height, 200);
    EXPECT_EQ(dst->changeBits & AME_CHANGE_TABLES, 0);
    const std::vector<int64_t> want = resampleRef(mapOf(src, 0, 100, 100), 100, 100, 200, 200);
    expectMap(dst, 0, want, 200, 200);
    // Known cells: the corner, and a cell halfway between four source cells.
    const int32_t* s = mapOf(src, 0, 100, 100);
    EXPECT_EQ(mapOf(dst, 0, 200, 200)[0], s[0]);
    // The next frame starts from the copied heat.
    FlameState ref;
    ref.cap = 200 * 200;
    ref.heat = want;
    Frame f(200, 200);
    f.fillPattern(9);
    dst->param1 = 100;
    seedRandom(77);
    const Pixels expected = flamesRef(ref, pixelsOf(f), 100, 0, [] { return nextRandom(); });
    seedRandom(77);
    ASSERT_EQ(run(dst, f), 0);
    EXPECT_TRUE(pixelsOf(f) == expected);
}

TEST_F(Animated, RainCopyFillsBothMapsFromTheFirst) {
    Instance src(1036), dst(1036);
    src->param1 = 100;
    src->param2 = 100;
    animate(src, 160, 120, 3, 2);
    dst->stateIndex = 1;
    ASSERT_EQ(CopyEffect(src.get(), dst.get(), 80, 50), 0);
    EXPECT_EQ(dst->changeBits & AME_CHANGE_SIZE, 0);
    EXPECT_EQ(dst->stateIndex, 1);
    const std::vector<int64_t> want = resampleRef(mapOf(src, 0, 160, 120), 160, 120, 80, 50);
    expectMap(dst, 0, want, 80, 50);
    expectMap(dst, 1, want, 80, 50);
    // The next frame at that size continues the water rather than restarting it.
    RainState ref;
    ref.w = 80;
    ref.h = 50;
    ref.m[0] = want;
    ref.m[1] = want;
    ref.index = 1;
    ref.restart = false;
    Frame f(80, 50);
    f.fillPattern(3);
    dst->param1 = src->param1;
    dst->param2 = src->param2;
    seedRandom(8);
    const Pixels expected = rainRef(ref, pixelsOf(f), 100, 100, nextRandom());
    seedRandom(8);
    ASSERT_EQ(run(dst, f), 0);
    EXPECT_TRUE(pixelsOf(f) == expected);
}

TEST_F(Animated, StateCopyFromThinSourcesAndOntoItself) {
    struct Case {
        int id, sw, sh, dw, dh;
    };
    for (const Case c : {Case{1037, 1, 9, 4, 5}, Case{1037, 9, 1, 3, 7}, Case{1036, 1, 5, 6, 6},
                         Case{1036, 7, 1, 2, 9}, Case{1037, 1, 1, 3, 3}, Case{1037, 8, 8, 1, 1}}) {
        Instance src(c.id), dst(c.id);
        src->param1 = 100;
        src->param2 = 100;
        animate(src, c.sw, c.sh, 2, 4);
        ASSERT_EQ(CopyEffect(src.get(), dst.get(), c.dw, c.dh), 0);
        expectMap(dst, 0, resampleRef(mapOf(src, 0, c.sw, c.sh), c.sw, c.sh, c.dw, c.dh), c.dw,
                  c.dh);
    }
    // An instance copied onto itself is resized from its own map.
    for (int id : {1036, 1037}) {
        Instance inst(id);
        inst->param1 = 100;
        inst->param2 = 100;
        animate(inst, 40, 30, 3, 5);
        const std::vector<int32_t> old(mapOf(inst, 0, 40, 30), mapOf(inst, 0, 40, 30) + 40 * 30);
        ASSERT_EQ(CopyEffect(inst.get(), inst.get(), 90, 70), 0) << id;
        expectMap(inst, 0, resampleRef(old.data(), 40, 30, 90, 70), 90, 70);
        EXPECT_EQ(inst->width, 90);
    }
}

TEST_F(Animated, StateCopyFailures) {
    // No state in the source: -6, and the destination keeps its bits and its memory.
    for (int id : {1036, 1037}) {
        Instance src(id), dst(id);
        const int32_t bits = dst->changeBits;
        EXPECT_EQ(CopyEffect(src.get(), dst.get(), 8, 8), -6);
        EXPECT_EQ(dst->changeBits, bits);
        EXPECT_EQ(dst->memBuf.pointer, nullptr);
        // A source whose last frame failed before its map grew: its size is ahead of it.
        animate(src, 4, 4, 1, 1);
        Frame big(40, 40);
        big.fillPattern(2);
        void* copy = GetInstImg(src.get(), big.image()->dataSize);
        ASSERT_NE(copy, nullptr);
        morvane::failEngineAllocationsForTests(1);
        EXPECT_EQ(run(src, big), -6);
        dst->changeBits = 0;
        EXPECT_EQ(CopyEffect(src.get(), dst.get(), 8, 8), -6) << id;
        EXPECT_EQ(dst->changeBits, 0);
        // No memory for the destination.
        animate(src, 4, 4, 1, 1);
        dst->changeBits = -1;
        morvane::failEngineAllocationsForTests(1);
        EXPECT_EQ(CopyEffect(src.get(), dst.get(), 8, 8), -6);
        EXPECT_EQ(dst->changeBits, -1);
    }
    // Other warps carry no state.
    for (int id : {1030, 1041, 1042}) {
        Instance a(id), b(id);
        EXPECT_EQ(CopyEffect(a.get(), b.get(), 4, 4), -1) << id;
        EXPECT_EQ(CopyWarpEffect(a.get(), b.get(), 4, 4), -1) << id;
    }
    EXPECT_EQ(CopyWarpEffect(nullptr, nullptr, 4, 4), -5);
    EXPECT_EQ(CopyWarpFrames(nullptr, nullptr), -5);
    EXPECT_EQ(CopyWarpRainDrop(nullptr, nullptr), -5);
}

}  // namespace
