// DelayGrab: the delay maps of each mode, blocks drawn from the frame of their delay over a
// frame sequence, the margins, the history cleared by resets and changes, and hostile
// block sizes and modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "effects/time/DelayGrab.h"
#include "framework/random.h"
#include "plugin/reset.h"
#include "history_support.h"

namespace morvane {
namespace {

using namespace history;

class DelayGrabTest : public ::testing::Test {
protected:
    void SetUp() override { pinDelayGrabSeedForTests(1234); }
    void TearDown() override { resetProcessStateForTests(); }
};

// Delay of block (r, c) by the rule; i and j count down from the far edge.
int ruleDelay(int mode, int r, int c, int bpr, int rows) {
    const int i = bpr - c, j = rows - r;
    int v = 0;
    if (mode == 2) v = std::abs(i - bpr / 2) / 2;
    if (mode == 3) v = std::abs(j - rows / 2) / 2;
    if (mode == 4) {
        const int d2 = (j - rows / 2) * (j - rows / 2) + (i - bpr / 2) * (i - bpr / 2);
        v = static_cast<int>(std::floor(std::sqrt(static_cast<double>(d2)))) / 2;
    }
    return v > 7 ? 7 : v;
}

// Checks frame k of a sequence: every block shows the frame of its delay (transparent
// black before that many frames were seen), the margins show the source.
void expectBlocks(const CDelayGrab& fx, const std::vector<Frame>& frames, int k, const Frame& out,
                  int w, int h, const char* what) {
    const int bs = fx.blockSize();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const int d = fx.delayAt(y / bs, x / bs);
            uint32_t expected = pixel(frames[k], i);  // margin
            if (d >= 0) expected = k - d >= 0 ? pixel(frames[k - d], i) : 0u;
            ASSERT_EQ(pixel(out, i), expected)
                << what << ": frame " << k << " pixel " << x << "," << y << " delay " << d;
        }
    }
}

TEST_F(DelayGrabTest, ColumnRowAndDistanceMapsFollowTheRule) {
    // 10 blocks per row: column delays |i - 5| / 2 with i = 10 at the left edge.
    CDelayGrab columns(20, 4);
    render(columns, noiseFrame(20, 4, 1), block(61, {2, 2}));
    const int expected[10] = {2, 2, 1, 1, 0, 0, 0, 1, 1, 2};
    for (int c = 0; c < 10; ++c) EXPECT_EQ(columns.delayAt(0, c), expected[c]) << c;

    struct Case {
        int mode, w, h, bs;
    };
    const Case cases[] = {{2, 41, 7, 1}, {3, 6, 40, 2},  {4, 37, 33, 1},
                          {4, 64, 3, 2}, {2, 300, 2, 1}, {3, 1, 64, 1}};
    for (const Case& c : cases) {
        CDelayGrab fx(c.w, c.h);
        render(fx, noiseFrame(c.w, c.h, 1), block(61, {double(c.mode), double(c.bs)}));
        ASSERT_EQ(fx.blocksPerRow(), c.w / c.bs);
        ASSERT_EQ(fx.blockRows(), c.h / c.bs);
        for (int r = 0; r < fx.blockRows(); ++r)
            for (int col = 0; col < fx.blocksPerRow(); ++col)
                ASSERT_EQ(fx.delayAt(r, col),
                          ruleDelay(c.mode, r, col, fx.blocksPerRow(), fx.blockRows()))
                    << "mode " << c.mode << " block " << r << "," << col;
    }
}

TEST_F(DelayGrabTest, RandomMapUsesTheSeededGenerator) {
    const int w = 12, h = 9;
    CDelayGrab fx(w, h);  // builds the mode-1 map at creation
    seedRandom(1234);
    int seen[8] = {};
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const double q = nextRandom() / 2147483647.0;
            int v = static_cast<int>(q * q * 16);
            v = v > 7 ? 7 : v;
            ASSERT_EQ(fx.delayAt(r, c), v) << r << "," << c;
            ++seen[v];
        }
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[7], 0);
}

TEST_F(DelayGrabTest, BlocksShowTheFrameOfTheirDelay) {
    struct Case {
        int mode, bs, w, h;
    };
    // Sizes that leave right and bottom margins, and ones that do not.
    const Case cases[] = {{1, 1, 9, 5},   {2, 2, 21, 11}, {3, 3, 14, 31},
                          {4, 2, 30, 30}, {4, 5, 47, 23}, {2, 10, 64, 48}};
    for (const Case& c : cases) {
        CDelayGrab fx(c.w, c.h);
        const std::vector<Frame> frames = noiseFrames(c.w, c.h, 20, c.mode);
        for (int k = 0; k < 20; ++k) {
            const Frame out = render(fx, frames[k], block(61, {double(c.mode), double(c.bs)}));
            expectBlocks(fx, frames, k, out, c.w, c.h, "sequence");
        }
    }
}

TEST_F(DelayGrabTest, ResetsAndChangesClearTheHistory) {
    const int w = 20, h = 12;
    const std::vector<Frame> frames = noiseFrames(w, h, 14, 4);
    struct Case {
        const char* what;
        _tagEffectParams at6;  // the parameters of frame 6
        int bs;
    };
    const Case cases[] = {
        {"reset", block(61, {4, 2, 1.0}), 2},
        {"mode change", block(61, {3, 2, 0.0}), 2},
        {"block size change", block(61, {4, 4, 0.0}), 4},
    };
    for (const Case& c : cases) {
        CDelayGrab fx(w, h);
        for (int k = 0; k < 6; ++k) render(fx, frames[k], block(61, {4, 2}));
        // From frame 6 on the effect behaves as if the sequence started there.
        std::vector<Frame> fresh(frames.begin() + 6, frames.end());
        Frame out = render(fx, frames[6], c.at6);
        expectBlocks(fx, fresh, 0, out, w, h, c.what);
        for (int k = 7; k < 14; ++k) {
            out = render(fx, frames[k], c.at6.values[2] == 1.0 ? block(61, {4, 2}) : c.at6);
            expectBlocks(fx, fresh, k - 6, out, w, h, c.what);
        }
    }
    // Near 1.0 is no reset.
    CDelayGrab fx(w, h);
    for (int k = 0; k < 6; ++k) render(fx, frames[k], block(61, {2, 2}));
    std::vector<Frame> all(frames.begin(), frames.begin() + 7);
    expectBlocks(fx, all, 6, render(fx, frames[6], block(61, {2, 2, 1.0000001})), w, h, "near");
}

TEST_F(DelayGrabTest, HostileBlockSizesAndModesKeepTheFrameDefined) {
    const int w = 17, h = 9;
    const std::vector<Frame> frames = noiseFrames(w, h, 10, 8);
    const double nan = std::nan("");
    struct Case {
        double mode, bs;
        int usedBs;
        bool passes;  // whole frame is the current source
    };
    const Case cases[] = {
        {2, 0, 1, false},
        {2, -3, 1, false},
        {2, nan, 1, false},
        {2, 1000, 1000, true},
        {4, 1e300, 2147483647, true},
        {0, 2, 2, true},
        {7, 3, 3, true},
        {-5, 1, 1, true},
        {nan, 2, 2, true},
    };
    for (const Case& c : cases) {
        CDelayGrab fx(w, h);
        for (int k = 0; k < 10; ++k) {
            const Frame out = render(fx, frames[k], block(61, {c.mode, c.bs}));
            ASSERT_EQ(fx.blockSize(), c.usedBs);
            if (c.passes)
                ASSERT_EQ(out, frames[k]) << "mode " << c.mode << " size " << c.bs;
            else
                expectBlocks(fx, frames, k, out, w, h, "hostile");
        }
    }
}

TEST_F(DelayGrabTest, IntegerSquareRootIsTheFloor) {
    const unsigned values[] = {
        0,           1,           2,          3,   4,     8,     9,        15,
        16,          17,          99,         100, 65535, 65536, 1u << 30, (1u << 31) + 12345,
        4294836224u, 4294836225u, 4294967295u};
    for (unsigned v : values) {
        const unsigned root = CDelayGrab::Isqrt(v);
        EXPECT_LE(uint64_t(root) * root, v) << v;
        EXPECT_GT(uint64_t(root + 1) * (root + 1), v) << v;
    }
}

TEST_F(DelayGrabTest, ReportsModeAndBlockSizeLastApplied) {
    CDelayGrab fx(20, 20);
    auto report = [&](int index) {
        _tagEffectParamsInfo info;
        fx.GetParamsInfo(&info, index);
        return info;
    };
    EXPECT_EQ(std::wstring(report(0).name), L"Mode");
    EXPECT_EQ(std::wstring(report(1).name), L"BlockSize");
    EXPECT_EQ(report(0).defaultValue, 1.0);
    EXPECT_EQ(report(1).defaultValue, 1.0);
    EXPECT_EQ(report(0).maximum, 4.0);
    EXPECT_EQ(report(1).maximum, 10.0);
    render(fx, noiseFrame(20, 20, 1), block(61, {3, 5}));
    EXPECT_EQ(report(0).defaultValue, 3.0);
    EXPECT_EQ(report(1).defaultValue, 5.0);
    fx.SetBlockSize(0);
    EXPECT_EQ(fx.blockSize(), 1);
    EXPECT_EQ(fx.blocksPerRow(), 20);
}

}  // namespace
}  // namespace morvane
