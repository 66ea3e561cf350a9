// The tilt-shift and radial blurs against plain references, and the routines that no
// engine id runs (oil paints, box and line blurs).
#include <gtest/gtest.h>

#include <climits>

#include "framework/random.h"
#include "plugin/reset.h"
#include "support/vector_paths.h"
#include "refs.h"

using namespace warps2;

namespace {

using morvane::nextRandom;
using morvane::seedRandom;

class Blurs : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
};

// The contrast curve of strength param1 over p.
Pixels contrast(const Pixels& p, int param1) {
    Frame f(p.w, p.h);
    withFrame(p, f);
    AME_INST inst{};
    inst.size = 176;
    inst.param1 = param1;
    DoImageContrast(f.image(), &inst);
    return pixelsOf(f);
}

const auto kAll = [](int) { return true; };

TEST_F(Blurs, TiltShiftMatchesTheReference) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{64, 48}, {17, 9}, {3, 2}, {1, 1}, {2, 5}, {30, 101}};
    const int32_t rects[][4] = {{0, 40, 100, 60}, {10, 20, 70, 50},    {0, 0, 100, 100},
                                {30, 70, 60, 30}, {-50, -20, 150, 10}, {0, 0, 0, 0}};
    for (const Size s : sizes)
        for (const auto& rect : rects)
            for (int param1 : {50, 0, 100, -1000, 400}) {
                Instance inst(1041);
                std::memcpy(inst->rect, rect, sizeof inst->rect);
                inst->param1 = param1;
                Frame f(s.w, s.h, 9);
                f.fillPattern(static_cast<uint32_t>(s.w + param1));
                const Pixels want = contrast(tiltBlurRef(pixelsOf(f), rect, param1, kAll), param1);
                ASSERT_EQ(run(inst, f), 0);
                ASSERT_TRUE(f.outsideIntact());
                ASSERT_TRUE(pixelsOf(f) == want)
                    << s.w << "x" << s.h << " rect " << rect[0] << "," << rect[1] << "," << rect[2]
                    << "," << rect[3] << " param1 " << param1;
            }
}

// With the default band, rows 40 %..60 % are only the contrast curve of the source.
TEST_F(Blurs, TiltShiftKeepsTheBandSharp) {
    Instance inst(1041);
    Frame f(50, 100);
    f.fillPattern(6);
    const Pixels before = pixelsOf(f);
    const Pixels curve = contrast(before, inst->param1);
    ASSERT_EQ(run(inst, f), 0);
    const Pixels out = pixelsOf(f);
    int blurred = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 50; ++x)
            for (int c = 0; c < 4; ++c) {
                if (y >= 40 && y <= 60) {
                    ASSERT_EQ(out.get(x, y, c), curve.get(x, y, c)) << x << "," << y;
                } else {
                    blurred += out.get(x, y, c) != curve.get(x, y, c);
                }
                if (c == 3) {
                    ASSERT_EQ(out.get(x, y, c), before.get(x, y, c));
                }
            }
    EXPECT_GT(blurred, 50 * 60);
}

// Kernels are built with the strength of the frame that built them; the contrast pass
// follows the current value.
TEST_F(Blurs, TiltShiftKernelsKeepTheirStrengthUntilRebuilt) {
    const int32_t rect[4] = {0, 40, 100, 60};
    Instance inst(1041);
    inst->param1 = 0;
    Frame f(40, 30);
    f.fillPattern(1);
    ASSERT_EQ(run(inst, f), 0);
    EXPECT_EQ(inst->changeBits & (AME_CHANGE_TABLES | AME_CHANGE_SIZE), 0);
    inst->param1 = 100;
    inst->changeBits |= AME_CHANGE_PARAM1;
    f.fillPattern(2);
    Pixels in = pixelsOf(f);
    ASSERT_EQ(run(inst, f), 0);
    EXPECT_TRUE(pixelsOf(f) == contrast(tiltBlurRef(in, rect, 0, kAll), 100));
    inst->changeBits |= AME_CHANGE_TABLES;
    f.fillPattern(2);
    ASSERT_EQ(run(inst, f), 0);
    EXPECT_TRUE(pixelsOf(f) == contrast(tiltBlurRef(in, rect, 100, kAll), 100));
    EXPECT_FALSE(contrast(tiltBlurRef(in, rect, 0, kAll), 100) ==
                 contrast(tiltBlurRef(in, rect, 100, kAll), 100));
}

// Each path against the reference: frames wide enough for whole blocks and their
// remainders, rows padded past the width, sharp rectangles whose sides cut blocks, upside
// down rectangles, a rectangle with a blurred row whose columns inside stay, strengths
// that give zero weights.
TEST_F(Blurs, TiltShiftEveryPathMatchesTheReference) {
    using morvane::VectorPath;
    struct Case {
        int w, h, pad;
        int32_t rect[4];
        int param1;
    };
    const Case cases[] = {
        {333, 187, 4, {0, 40, 100, 60}, 50},
        {97, 61, 0, {10, 20, 70, 50}, 0},
        {160, 90, 12, {30, 70, 60, 30}, 100},
        {203, 33, 8, {-50, -20, 150, 10}, -1000},
        {45, 120, 0, {13, 47, 61, 52}, 400},
        {250, 40, 12, {0, 0, 100, 100}, 50},
        // Row 94 lies in the rectangle and is blurred (radius 1); its columns 15..192 stay.
        {300, 100, 4, {5, 5, 64, 94}, 50},
    };
    for (VectorPath path : testsupport::availablePaths()) {
        testsupport::PinnedPath pin(path);
        for (const Case& c : cases) {
            Instance inst(1041);
            std::memcpy(inst->rect, c.rect, sizeof inst->rect);
            inst->param1 = c.param1;
            Frame f(c.w, c.h, c.pad);
            f.fillPattern(static_cast<uint32_t>(c.w + c.param1));
            const Pixels want =
                contrast(tiltBlurRef(pixelsOf(f), c.rect, c.param1, kAll), c.param1);
            ASSERT_EQ(run(inst, f), 0);
            const std::string what = std::string(testsupport::pathName(path)) + " " +
                                     std::to_string(c.w) + "x" + std::to_string(c.h) + " param1 " +
                                     std::to_string(c.param1);
            ASSERT_TRUE(f.outsideIntact()) << what;
            ASSERT_TRUE(pixelsOf(f) == want) << what;
        }
    }
}

// Strong kernels on a frame wide enough that their sums leave 32 bits: only a strip of
// columns at each side is blurred (the rest lies in the rectangle), so the reference stays
// quick.
TEST_F(Blurs, TiltShiftWithVeryWideKernels) {
    const int w = 80000, h = 2;
    const int32_t rect[4] = {1, 0, 99, 50};
    Instance inst(1041);
    std::memcpy(inst->rect, rect, sizeof rect);
    inst->param1 = 100000;
    Frame f(w, h, 4);
    f.fillPattern(3);
    const int left = w / 100, right = 99 * w / 100;
    const Pixels want = contrast(
        tiltBlurRef(pixelsOf(f), rect, inst->param1, [&](int x) { return x < left || x > right; }),
        inst->param1);
    ASSERT_EQ(tiltReach(w), 33);
    ASSERT_EQ(run(inst, f), 0);
    ASSERT_TRUE(pixelsOf(f) == want);
}

TEST_F(Blurs, TiltShiftWithoutMemoryLeavesTheFrame) {
    Instance inst(1041);
    Frame f(20, 20);
    f.fillPattern(5);
    primeCopy(inst.get(), f);
    const auto before = f.bytes();
    morvane::failEngineAllocationsForTests(1);
    EXPECT_EQ(DoWarpTiltShift(f.image(), inst.get()), -6);
    EXPECT_EQ(f.bytes(), before);
}

TEST_F(Blurs, RadialBlurMatchesTheReference) {
    struct Case {
        int w, h, param2, posX, posY;
    };
    const Case cases[] = {
        {64, 48, 50, 50, 50},   {64, 48, 300, 20, 80},  {64, 48, 0, 100, 0},
        {17, 9, 50, 0, 100},    {17, 9, 5000, 50, 50},  {1, 1, 50, 50, 50},
        {3, 2, 99, 100, 100},   {2, 7, -40, 50, 50},    {640, 3, 50, 50, 50},
        {300, 4, 100, 10, 50},  {64, 8, 70000, 50, 50}, {9, 64, 70000, 0, 30},
        {31, 5, 160, -50, 250},
    };
    for (const Case& c : cases) {
        Instance inst(1042);
        inst->param2 = c.param2;
        inst->posX = c.posX;
        inst->posY = c.posY;
        Frame f(c.w, c.h, 5);
        f.fillPattern(static_cast<uint32_t>(c.w * c.h));
        const Pixels want = radialRef(pixelsOf(f), c.param2, c.posX, c.posY);
        ASSERT_EQ(run(inst, f), 0);
        ASSERT_TRUE(f.outsideIntact());
        ASSERT_TRUE(pixelsOf(f) == want) << c.w << "x" << c.h << " param2 " << c.param2;
    }
}

TEST_F(Blurs, RadialBlurOnFlatPictures) {
    // 61 samples at the defaults on a 640-pixel row: a flat 100 becomes 98.
    Instance inst(1042);
    Frame f(640, 2);
    f.fill({100, 100, 100, 7});
    ASSERT_EQ(run(inst, f), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(f.at(x, y), (Px{98, 98, 98, 7}));
    // A length so large that every sample lands on the frame's edges (or the centre's row
    // and column): each pixel takes its edge pixel, one level darker.
    Instance far(1042);
    far->param2 = INT_MAX;
    Frame g(9, 7);
    g.fillPattern(8);
    const Pixels in = pixelsOf(g);
    ASSERT_EQ(run(far, g), 0);
    const int cx = 50 * 9 / 100, cy = 50 * 7 / 100;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const int sx = x < cx ? 0 : x > cx ? 8 : cx, sy = y < cy ? 0 : y > cy ? 6 : cy;
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(g.at(x, y).b + 0 * c, std::max(in.get(sx, sy, 0) - 1, 0));
            ASSERT_EQ(g.at(x, y).r, std::max(in.get(sx, sy, 2) - 1, 0));
            ASSERT_EQ(g.at(x, y).a, in.get(x, y, 3));
        }
}

// Each path against the reference on frames where the zoom runs in lanes: widths
// that leave partial blocks, centres off the middle and on the edges, portrait frames,
// rows padded past the width, sample counts over 257 (sums in several 16-bit batches) and
// groups of more than 64 samples (split in parts). The plan lives in the work memory, so a
// frame that took a vector path leaves it allocated.
TEST_F(Blurs, RadialBlurEveryPathMatchesTheReference) {
    using morvane::VectorPath;
    struct Case {
        int w, h, param2, posX, posY, pad;
    };
    const Case cases[] = {
        {160, 90, 50, 50, 50, 12},  {333, 187, 50, 50, 50, 4}, {77, 41, 50, 20, 80, 0},
        {250, 13, 40, 0, 100, 36},  {61, 200, 50, 50, 50, 8},  {203, 3, 50, 100, 0, 12},
        {97, 60, 30, -20, 130, 12}, {2800, 3, 50, 50, 50, 12}, {20000, 1, 50, 37, 50, 4},
    };
    for (VectorPath path : testsupport::availablePaths()) {
        testsupport::PinnedPath pin(path);
        for (const Case& c : cases) {
            Instance inst(1042);
            inst->param2 = c.param2;
            inst->posX = c.posX;
            inst->posY = c.posY;
            Frame f(c.w, c.h, c.pad);
            f.fillPattern(static_cast<uint32_t>(c.w * 7 + c.h));
            const Pixels want = radialRef(pixelsOf(f), c.param2, c.posX, c.posY);
            ASSERT_EQ(run(inst, f), 0);
            const std::string what = std::string(testsupport::pathName(path)) + " " +
                                     std::to_string(c.w) + "x" + std::to_string(c.h);
            if (path != VectorPath::Plain) {
                EXPECT_GT(inst->memBuf.capacity, 0) << what;
            }
            ASSERT_TRUE(f.outsideIntact()) << what;
            ASSERT_TRUE(pixelsOf(f) == want) << what;
        }
    }
}

// The plan is kept from frame to frame: one object given a new length, centre, frame size
// (the width or the height alone among them) or vector path between frames renders what a
// new object renders.
TEST_F(Blurs, RadialBlurPlanFollowsItsInputs) {
    using morvane::VectorPath;
    struct Step {
        int w, h, param2, posX, posY;
        VectorPath path;
    };
    const Step steps[] = {
        {120, 70, 50, 50, 50, VectorPath::Avx2}, {120, 70, 50, 50, 50, VectorPath::Avx2},
        {120, 70, 60, 50, 50, VectorPath::Avx2}, {120, 70, 60, 30, 50, VectorPath::Avx2},
        {120, 70, 60, 30, 10, VectorPath::Avx2}, {120, 70, 60, 30, 10, VectorPath::Sse2},
        {100, 70, 60, 30, 10, VectorPath::Sse2}, {100, 70, 60, 30, 10, VectorPath::Plain},
        {100, 90, 60, 30, 10, VectorPath::Avx2}, {300, 90, 20, 50, 50, VectorPath::Avx2},
        {40, 30, 50, 50, 50, VectorPath::Avx2},  {120, 70, 50, 50, 50, VectorPath::Avx2},
        {120, 70, 60, 30, 0, VectorPath::Avx2},  {120, 90, 60, 30, 0, VectorPath::Avx2},
        {60, 130, 60, 0, 50, VectorPath::Avx2},  {62, 130, 60, 0, 50, VectorPath::Avx2},
    };
    Instance kept(1042);
    for (const Step& s : steps) {
        testsupport::PinnedPath pin(s.path);
        kept->param2 = s.param2;
        kept->posX = s.posX;
        kept->posY = s.posY;
        Instance fresh(1042);
        fresh->param2 = s.param2;
        fresh->posX = s.posX;
        fresh->posY = s.posY;
        Frame a(s.w, s.h), b(s.w, s.h);
        a.fillPattern(static_cast<uint32_t>(s.w + s.param2));
        b.fillPattern(static_cast<uint32_t>(s.w + s.param2));
        ASSERT_EQ(run(kept, a), 0);
        ASSERT_EQ(run(fresh, b), 0);
        ASSERT_TRUE(a.bytes() == b.bytes())
            << s.w << "x" << s.h << " param2 " << s.param2 << " at " << s.posX << "," << s.posY;
    }
}

// ---- routines that no id runs ----

int runDirect(int (*routine)(AME_IMAGE*, AME_INST*), AME_INST* inst, Frame& f) {
    primeCopy(inst, f);
    return routine(f.image(), inst);
}

Pixels oilRef(const Pixels& in, int param1) {
    Pixels out = in;
    const int n = std::min(std::max(param1 / 5, 1), 20);
    int o[64];
    for (int& k : o) k = nextRandom() % n;
    int j = nextRandom() & 63;
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
            j = o[(x + y + j) & 63];
            const int sx = static_cast<int>(clampI(x < in.w - n ? x + j : x - j, 0, in.w - 1));
            const int sy = static_cast<int>(clampI(y < in.h - n ? y + j : y - j, 0, in.h - 1));
            for (int c = 0; c < 4; ++c) out.put(x, y, c, in.get(sx, sy, c));
        }
    return out;
}

Pixels oilBRef(const Pixels& in) {
    Pixels out = in;
    const int w = in.w, h = in.h;
    const int64_t half = int64_t{w} * h / 307200 + 2;
    auto level = [&](int x, int y) {
        return (((76 * in.get(x, y, 2) + 150 * in.get(x, y, 1) + 29 * in.get(x, y, 0) + 255) >> 8) *
                175) >>
               8;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int count[175] = {};
            for (int64_t yy = std::max<int64_t>(0, y - half);
                 yy <= std::min<int64_t>(h - 1, y + half); ++yy)
                for (int64_t xx = std::max<int64_t>(0, x - half);
                     xx <= std::min<int64_t>(w - 1, x + half); ++xx)
                    ++count[level(static_cast<int>(xx), static_cast<int>(yy))];
            const int best = static_cast<int>(std::max_element(count, count + 175) - count);
            int64_t sum[3] = {0, 0, 0};
            for (int64_t yy = std::max<int64_t>(0, y - half);
                 yy <= std::min<int64_t>(h - 1, y + half); ++yy)
                for (int64_t xx = std::max<int64_t>(0, x - half);
                     xx <= std::min<int64_t>(w - 1, x + half); ++xx)
                    if (level(static_cast<int>(xx), static_cast<int>(yy)) == best)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += in.get(static_cast<int>(xx), static_cast<int>(yy), c);
            for (int c = 0; c < 3; ++c) out.put(x, y, c, static_cast<int>(sum[c] / count[best]));
        }
    return out;
}

Pixels averageRef(const Pixels& in, int param2, const int32_t rect[4]) {
    const int w = in.w, h = in.h;
    const int64_t n = int64_t{param2} * w / 640;
    const int64_t top = int64_t{rect[1]} * h / 100, bottom = int64_t{rect[3]} * h / 100;
    const int64_t left = int64_t{rect[0]} * w / 100, right = int64_t{rect[2]} * w / 100;
    const int64_t half = floorDiv2(bottom - top, 1), centre = floorDiv2(bottom + top, 1);
    const int64_t div = (h >> 1) - half;
    Pixels out = in;
    for (int y = 0; y < h; ++y) {
        const int64_t m = div == 0 ? 0 : ((std::llabs(y - centre) - half) * n) / div;
        const int64_t r = n <= 0 ? 0 : clampI(m, 0, n);
        for (int x = 0; x < w; ++x) {
            if (left < x && x < right && top < y && y < bottom) continue;
            for (int c = 0; c < 3; ++c) {
                int64_t sum = 0;
                for (int64_t dy = -r; dy <= r; ++dy)
                    for (int64_t dx = -r; dx <= r; ++dx)
                        sum += in.get(static_cast<int>(clampI(x + dx, 0, w - 1)),
                                      static_cast<int>(clampI(y + dy, 0, h - 1)), c);
                out.put(x, y, c, static_cast<int>(sum / ((2 * r + 1) * (2 * r + 1))));
            }
        }
    }
    return out;
}

Pixels hlineRef(const Pixels& in, int param2) {
    const int64_t kk = std::max<int64_t>(floorDiv2(int64_t{param2} * in.w, 11), 5);
    Pixels out = in;
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x)
            for (int c = 0; c < 3; ++c) {
                int64_t sum = 0;
                for (int64_t k = 1 - kk; k <= kk - 1; ++k)
                    sum += in.get(static_cast<int>(clampI(x + k, 0, in.w - 1)), y, c);
                out.put(x, y, c, static_cast<int>((sum >> 1) / kk));
            }
    return out;
}

struct Size {
    int w, h;
};
const Size kSizes[] = {{1, 1}, {2, 1}, {1, 3}, {3, 3}, {17, 9}, {40, 41}, {64, 48}};

TEST_F(Blurs, OilPaintsMatchTheReference) {
    for (const Size s : kSizes)
        for (int param1 : {0, 50, 100, 37}) {
            Instance inst(1025);
            inst->param1 = param1;
            Frame f(s.w, s.h, 3);
            f.fillPattern(static_cast<uint32_t>(s.w + param1));
            seedRandom(21);
            const Pixels want = oilRef(pixelsOf(f), param1);
            seedRandom(21);
            ASSERT_EQ(runDirect(DoWarpOil, inst.get(), f), 0);
            ASSERT_TRUE(f.outsideIntact());
            ASSERT_TRUE(pixelsOf(f) == want) << s.w << "x" << s.h << " param1 " << param1;
        }
    for (const Size s : kSizes) {
        Instance inst(1025);
        Frame f(s.w, s.h, 5);
        f.fillPattern(static_cast<uint32_t>(s.h));
        const Pixels want = oilBRef(pixelsOf(f));
        ASSERT_EQ(runDirect(DoWarpOil_B, inst.get(), f), 0);
        ASSERT_TRUE(f.outsideIntact());
        ASSERT_TRUE(pixelsOf(f) == want) << s.w << "x" << s.h;
    }
    Instance inst(1025);
    Frame f(8, 8);
    f.fillPattern(1);
    primeCopy(inst.get(), f);
    const auto before = f.bytes();
    morvane::failEngineAllocationsForTests(1);
    EXPECT_EQ(DoWarpOil_B(f.image(), inst.get()), -6);
    EXPECT_EQ(f.bytes(), before);
}

TEST_F(Blurs, BoxAndLineBlursMatchTheReference) {
    const int32_t rects[][4] = {{0, 40, 100, 60}, {20, 10, 80, 90}, {0, 0, 100, 100}, {0, 0, 0, 0}};
    for (const Size s : kSizes)
        for (const auto& rect : rects)
            for (int param2 : {50, 0, 640, -30, 200}) {
                Instance inst(1025);
                inst->param2 = param2;
                std::memcpy(inst->rect, rect, sizeof inst->rect);
                Frame f(s.w, s.h, 6);
                f.fillPattern(static_cast<uint32_t>(s.w * 3 + param2));
                const Pixels want = averageRef(pixelsOf(f), param2, rect);
                ASSERT_EQ(runDirect(DoWarpAverageBlur, inst.get(), f), 0);
                ASSERT_TRUE(f.outsideIntact());
                ASSERT_TRUE(pixelsOf(f) == want) << s.w << "x" << s.h << " rect " << rect[1] << "-"
                                                 << rect[3] << " param2 " << param2;
            }
    for (const Size s : kSizes)
        for (int param2 : {50, 0, 1000, -7, 100000}) {
            Instance inst(1025);
            inst->param2 = param2;
            Frame f(s.w, s.h, 2);
            f.fillPattern(static_cast<uint32_t>(s.w + param2));
            const Pixels want = hlineRef(pixelsOf(f), param2);
            ASSERT_EQ(runDirect(DoWarpHLineBlur, inst.get(), f), 0);
            ASSERT_TRUE(f.outsideIntact());
            ASSERT_TRUE(pixelsOf(f) == want) << s.w << "x" << s.h << " param2 " << param2;
        }
}

}  // namespace
