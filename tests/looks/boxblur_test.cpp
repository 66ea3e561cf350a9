// The two box blurs against a plain reference of their windows, on odd sizes and padded
// rows, with the spot cases that show the left-out last column and the interpolation; the
// row passes' exact window divider over its whole range, and both vector loops on frames
// wide enough for their blocks and tails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/engine_frame.h"
#include "looks/box_rows.h"
#include "framework/vector_path.h"
#include "morvane/looks.h"

namespace {

using enginetest::Frame;
using enginetest::Px;

// Box average of B, G, R over the clamped window, read from src (rows by its stride).
Px boxAt(const Frame& src, int x, int y, int rx, int ry) {
    const int x0 = std::max(x - rx, 0), x1 = std::min(x + rx, src.width() - 1);
    const int y0 = std::max(y - ry, 0), y1 = std::min(y + ry, src.height() - 1);
    int64_t s[3] = {0, 0, 0};
    for (int yy = y0; yy <= y1; ++yy)
        for (int xx = x0; xx <= x1; ++xx) {
            const Px p = src.at(xx, yy);
            s[0] += p.b;
            s[1] += p.g;
            s[2] += p.r;
        }
    const int64_t n = int64_t(x1 - x0 + 1) * (y1 - y0 + 1);
    Px out = src.at(x, y);
    out.b = uint8_t(s[0] / n);
    out.g = uint8_t(s[1] / n);
    out.r = uint8_t(s[2] / n);
    return out;
}

Px meanOf(Px a, Px b, Px keep) {
    keep.b = uint8_t((a.b + b.b) >> 1);
    keep.g = uint8_t((a.g + b.g) >> 1);
    keep.r = uint8_t((a.r + b.r) >> 1);
    return keep;
}

Frame referenceFull(const Frame& in, int r) {
    Frame h = in;
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x + 1 < in.width(); ++x) h.set(x, y, boxAt(in, x, y, r, 0));
    Frame v = h;
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) v.set(x, y, boxAt(h, x, y, 0, r));
    return v;
}

Frame referenceInterval(const Frame& in, int r) {
    const int w = in.width(), hgt = in.height();
    Frame h = in;
    for (int y = 0; y < hgt; ++y) {
        for (int x = 0; x < w - 1; x += 2) h.set(x, y, boxAt(in, x, y, r, 0));
        if (w >= 3)
            for (int x = 1; x < w - 1; x += 2)
                h.set(x, y, meanOf(h.at(x - 1, y), h.at(x + 1, y), h.at(x, y)));
    }
    Frame v = h;
    for (int y = 0; y < hgt; y += 2)
        for (int x = 0; x < w; ++x) v.set(x, y, boxAt(h, x, y, 0, r));
    if (hgt >= 3)
        for (int y = 1; y < hgt - 1; y += 2)
            for (int x = 0; x < w; ++x)
                v.set(x, y, meanOf(v.at(x, y - 1), v.at(x, y + 1), v.at(x, y)));
    return v;
}

void expectSamePixels(const Frame& got, const Frame& want, const char* what) {
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            ASSERT_EQ(got.at(x, y), want.at(x, y)) << what << " at " << x << "," << y;
}

using Blur = int (*)(AME_IMAGE*, int);
using Reference = Frame (*)(const Frame&, int);

TEST(BoxBlurs, MatchTheirWindowsOnOddSizesAndPaddedRows) {
    const struct {
        const char* name;
        Blur blur;
        Reference ref;
    } blurs[] = {{"full", ImageAverageBlur, referenceFull},
                 {"interval", ImageAverageBlurWithInterval, referenceInterval}};
    const int sizes[][2] = {{1, 1}, {2, 1}, {3, 1}, {1, 3},  {2, 2},
                            {4, 3}, {5, 4}, {7, 5}, {17, 9}, {10, 12}};
    const int radii[] = {1, 2, 3, 6, 1000, 2147483647};
    for (const auto& b : blurs)
        for (const auto& s : sizes)
            for (int r : radii) {
                Frame f(s[0], s[1], 12);
                f.fillPattern(uint32_t(s[0] * 31 + s[1]) + uint32_t(r));
                const Frame want = b.ref(f, std::min(r, 100));
                ASSERT_EQ(b.blur(f.image(), r), 0);
                SCOPED_TRACE(testing::Message()
                             << b.name << " " << s[0] << "x" << s[1] << " r=" << r);
                expectSamePixels(f, want, b.name);
                EXPECT_TRUE(f.outsideIntact());
            }
}

TEST(BoxBlurs, WindowDividerExactOverEveryWindowSum) {
    using morvane::looks::kMaxWindow16;
    for (int n = 2; n <= kMaxWindow16; ++n) {
        const morvane::looks::WindowDivider d = morvane::looks::windowDivider(n);
        for (uint32_t s = 0; s <= 255u * uint32_t(n); ++s)
            ASSERT_EQ(morvane::looks::divideWindow(d, s), int(s / uint32_t(n))) << s << " / " << n;
    }
}

TEST(BoxBlurs, BothVectorLoopsMatchTheirWindowsOnWideFrames) {
    using morvane::VectorPath;
    const struct {
        const char* name;
        Blur blur;
        Reference ref;
    } blurs[] = {{"full", ImageAverageBlur, referenceFull},
                 {"interval", ImageAverageBlurWithInterval, referenceInterval}};
    // Widths and heights round the vector blocks (4 and 8 pixels) and their tails; radii
    // up to the largest window of the row passes (185) and one past it.
    const int sizes[][2] = {{67, 37}, {8, 9}, {18, 130}, {201, 6}, {190, 187}};
    const int radii[] = {1, 3, 7, 31, 92, 93};
    for (VectorPath loop : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!morvane::vectorPathAvailable(loop)) continue;
        morvane::pinVectorPathForTests(loop);
        for (const auto& b : blurs)
            for (const auto& s : sizes)
                for (int r : radii) {
                    Frame f(s[0], s[1], 20);
                    f.fillPattern(uint32_t(s[0] * 7 + s[1]) + uint32_t(r));
                    const Frame want = b.ref(f, r);
                    ASSERT_EQ(b.blur(f.image(), r), 0);
                    SCOPED_TRACE(testing::Message() << b.name << " loop " << int(loop) << " "
                                                    << s[0] << "x" << s[1] << " r=" << r);
                    expectSamePixels(f, want, b.name);
                    EXPECT_TRUE(f.outsideIntact());
                }
    }
    morvane::unpinVectorPathForTests();
}

TEST(BoxBlurs, SpotCasesOfOneRow) {
    // Radius 1 on 3 x 1: pixel 0 the mean of 0..1, pixel 1 of 0..2, pixel 2 untouched.
    Frame f(3, 1, 0);
    f.set(0, 0, {30, 0, 90, 7});
    f.set(1, 0, {60, 3, 30, 8});
    f.set(2, 0, {91, 200, 10, 9});
    ASSERT_EQ(ImageAverageBlur(f.image(), 1), 0);
    EXPECT_EQ(f.at(0, 0), (Px{45, 1, 60, 7}));
    EXPECT_EQ(f.at(1, 0), (Px{60, 67, 43, 8}));
    EXPECT_EQ(f.at(2, 0), (Px{91, 200, 10, 9}));

    // Width 4, interval: 0 and 2 are box averages, 1 their mean, 3 untouched.
    Frame g(4, 1, 0);
    const uint8_t v[4] = {10, 100, 40, 250};
    for (int x = 0; x < 4; ++x) g.set(x, 0, {v[x], v[x], v[x], 1});
    ASSERT_EQ(ImageAverageBlurWithInterval(g.image(), 1), 0);
    EXPECT_EQ(g.at(0, 0).g, 55);   // (10 + 100) / 2
    EXPECT_EQ(g.at(2, 0).g, 130);  // (100 + 40 + 250) / 3
    EXPECT_EQ(g.at(1, 0).g, 92);   // (55 + 130) >> 1
    EXPECT_EQ(g.at(3, 0).g, 250);

    // The horizontal windows read only unblurred values: one white pixel spreads to three 85s.
    Frame w(7, 1, 0);
    w.fill({0, 0, 0, 255});
    w.set(3, 0, {255, 255, 255, 255});
    ASSERT_EQ(ImageAverageBlur(w.image(), 1), 0);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(w.at(x, 0).r, (x >= 2 && x <= 4) ? 85 : 0) << x;
}

TEST(BoxBlurs, IntervalLastRowAveragedWhenEvenKeptWhenOdd) {
    // One column: the vertical pass alone. Height 3: row 2 (even) is a box average;
    // height 4: row 3 (odd) keeps its value.
    for (int h : {3, 4}) {
        Frame f(1, h, 0);
        for (int y = 0; y < h; ++y) f.set(0, y, {uint8_t(20 + 60 * y), 0, 0, 0});
        ASSERT_EQ(ImageAverageBlurWithInterval(f.image(), 1), 0);
        if (h == 3)
            EXPECT_EQ(f.at(0, 2).b, (80 + 140) / 2);
        else
            EXPECT_EQ(f.at(0, 3).b, 200);
    }
}

TEST(BoxBlurs, RefusalsAndNoOps) {
    for (Blur blur : {ImageAverageBlur, ImageAverageBlurWithInterval}) {
        Frame f(5, 4, 8);
        f.fillPattern(3);
        const Frame before = f;
        EXPECT_EQ(blur(f.image(), -1), -3);
        EXPECT_EQ(f.bytes(), before.bytes());
        EXPECT_EQ(blur(f.image(), 0), 0);
        EXPECT_EQ(f.bytes(), before.bytes());
        AME_IMAGE empty = *f.image();
        empty.height = 0;
        EXPECT_EQ(blur(&empty, 3), 0);
        EXPECT_EQ(blur(nullptr, 3), -1);
        AME_IMAGE shortRows = *f.image();
        shortRows.stride = 5 * 4 - 4;
        EXPECT_EQ(blur(&shortRows, 3), -1);
        EXPECT_EQ(f.bytes(), before.bytes());
    }
}

}  // namespace
