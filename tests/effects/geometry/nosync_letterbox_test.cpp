// The sync-slip (32) and letterbox (18) effects: the rolled columns and rows, the bars, the
// values that would carry them past the frame, and their parameter descriptions.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "effects/geometry/LetterBox.h"
#include "effects/geometry/NosyncFilter.h"
#include "layouts_support.h"

namespace {

using morvane::CLetterBox;
using morvane::CNosyncFilter;
using namespace layouts_test;

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(Nosync, RollsColumnsOrRowsOfAnEightPixelLine) {
    struct Case {
        double hsync;
        std::vector<int> from;  // source index of destination index 0..7
    };
    const Case cases[] = {
        {25, {2, 3, 0, 1, 2, 3, 4, 5}},   {75, {6, 7, 0, 1, 2, 3, 0, 1}},
        {50, {4, 5, 6, 7, 0, 1, 2, 3}},   {12.5, {1, 0, 1, 2, 3, 4, 5, 6}},
        {0, {0, 1, 2, 3, 4, 5, 6, 7}},    {100, {0, 1, 2, 3, 4, 5, 6, 7}},
        {150, {0, 1, 2, 3, 4, 5, 6, 7}},  {-50, {0, 1, 2, 3, 4, 5, 6, 7}},
        {kNan, {0, 1, 2, 3, 4, 5, 6, 7}}, {kInf, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    const Frame row = noiseFrame(8, 1, 4), column = noiseFrame(1, 8, 4);
    for (const Case& c : cases) {
        CNosyncFilter across(8, 1), down(1, 8);
        const Frame gotRow = render(across, row, block(32, {c.hsync, 0}));
        const Frame gotColumn = render(down, column, block(32, {c.hsync, 1}));
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(pixel(gotRow, 8, i, 0), pixel(row, 8, c.from[i], 0)) << c.hsync << " x " << i;
            EXPECT_EQ(pixel(gotColumn, 1, 0, i), pixel(column, 1, 0, c.from[i]))
                << c.hsync << " y " << i;
        }
    }
}

TEST(Nosync, RollsWholeRowsAndColumnsOfOddFrames) {
    const int w = 7, h = 5;
    const Frame src = noiseFrame(w, h, 6);
    auto rolled = [](int i, int k, int n) {
        return i < k ? (i + k >= n ? i + k - n : i + k) : i - k;
    };
    for (double hsync : {10.0, 30.0, 60.0, 99.0}) {
        CNosyncFilter nosync(w, h);
        const int kx = static_cast<int>(w * (hsync / 100)),
                  ky = static_cast<int>(h * (hsync / 100));
        EXPECT_EQ(render(nosync, src, block(32, {hsync, 0})),
                  expected(w, h, [&](int x, int y) { return pixel(src, w, rolled(x, kx, w), y); }))
            << hsync;
        // Any non-zero IsLevelCut cuts across the rows.
        EXPECT_EQ(render(nosync, src, block(32, {hsync, -3})),
                  expected(w, h, [&](int x, int y) { return pixel(src, w, x, rolled(y, ky, h)); }))
            << hsync;
    }
}

TEST(Nosync, IgnoresOtherIdsAndMissingBuffers) {
    CNosyncFilter nosync(3, 2);
    Frame src = noiseFrame(3, 2), dst(src.size(), kUnwritten);
    for (int id : {0, 31, 33, 53}) {
        _tagEffectParams p = block(id, {25, 1});
        nosync.DoEffect(src.data(), dst.data(), &p);
    }
    _tagEffectParams p = block(32, {25, 1});
    nosync.DoEffect(nullptr, dst.data(), &p);
    nosync.DoEffect(src.data(), nullptr, &p);
    nosync.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_TRUE(untouched(dst));
    EXPECT_EQ(nosync.hSync(), 0.5);  // nothing was stored either
}

TEST(Nosync, DescribesTheCutReportingTheLastFrame) {
    CNosyncFilter nosync(5, 3);
    const Described presets[] = {{L"HSync", 0, 0, 50, 100}, {L"IsLevelCut", 1, 0, 0, 1}};
    expectDescriptions(nosync, presets);
    render(nosync, noiseFrame(5, 3), block(32, {30, 1}));
    const Described after[] = {{L"HSync", 0, 0, 30, 100}, {L"IsLevelCut", 1, 0, 1, 1}};
    expectDescriptions(nosync, after);
}

TEST(LetterBox, BlackensBarsOfHalfTheHeight) {
    struct Case {
        int h;
        double border;
        int bar;  // rows blackened at each end
    };
    const Case cases[] = {
        {6, 100, 3}, {7, 100, 3}, {11, 40, 2}, {11, 0, 0},   {9, 50, 2},   {1, 100, 0},
        {2, 100, 1}, {6, 300, 3}, {6, -50, 0}, {6, kNan, 0}, {6, kInf, 3}, {6, -kInf, 0},
    };
    const int w = 5;
    for (const Case& c : cases) {
        const Frame src = noiseFrame(w, c.h, 7);
        CLetterBox box(w, c.h);
        EXPECT_EQ(render(box, src, block(0, {c.border})),
                  expected(w, c.h,
                           [&](int x, int y) {
                               return (y < c.bar || y >= c.h - c.bar) ? kBlack
                                                                      : pixel(src, w, x, y);
                           }))
            << "height " << c.h << " border " << c.border;
    }
}

TEST(LetterBox, DescribesTheBorderReportingTheLastFrame) {
    CLetterBox box(5, 4);
    const Described presets[] = {{L"BorderWidth", 0, 0, 40, 100}};
    expectDescriptions(box, presets);
    render(box, noiseFrame(5, 4), block(18, {70}));
    const Described after[] = {{L"BorderWidth", 0, 0, 70, 100}};
    expectDescriptions(box, after);
    EXPECT_DOUBLE_EQ(box.borderWidth(), 0.7);
}

TEST(LetterBox, MissingBuffersWriteNothing) {
    CLetterBox box(3, 2);
    Frame src = noiseFrame(3, 2), dst(src.size(), kUnwritten);
    _tagEffectParams p = block(18, {100});
    box.DoEffect(nullptr, dst.data(), &p);
    box.DoEffect(src.data(), nullptr, &p);
    box.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_TRUE(untouched(dst));
}

}  // namespace
