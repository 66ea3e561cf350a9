// The ribbon (4) and 3D grid (3) effects against direct per-pixel references on odd and tiny
// frames, their hand-checked cases, and their parameter descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "effects/geometry/3DGrid.h"
#include "effects/geometry/Ribbon.h"
#include "framework/vector_path.h"
#include "layouts_support.h"

namespace {

using morvane::C3DGrid;
using morvane::CRibbon;
using namespace layouts_test;

const double kNan = std::numeric_limits<double>::quiet_NaN();

// Source row (int)(sin(x k) Swing + y) of the same column, opaque black outside the frame.
Frame ribbonReference(const Frame& src, int w, int h, int swing, int frequency) {
    const double k = frequency / 20.0 * 3.1415926 / w;
    return expected(w, h, [&](int x, int y) {
        const double v = std::sin(x * k) * swing + y;
        if (!(v > -1 && v < h)) return kBlack;
        return pixel(src, w, x, static_cast<int>(v));
    });
}

TEST(Ribbon, ShiftsEachColumnAlongASine) {
    const int sizes[][2] = {{7, 5}, {31, 23}, {1, 1}, {1, 3}, {3, 1}, {64, 9}};
    const int settings[][2] = {{30, 41}, {0, 41}, {3, 20}, {100, 100}, {-7, 13}, {2, 0}, {55, 7}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        const Frame src = noiseFrame(w, h, 9);
        for (const auto& s : settings) {
            CRibbon ribbon(w, h);
            const Frame got = render(ribbon, src, block(0, {double(s[0]), double(s[1])}));
            EXPECT_EQ(firstDifference(got, ribbonReference(src, w, h, s[0], s[1]), w), "")
                << w << "x" << h << " swing " << s[0] << " frequency " << s[1];
        }
    }
}

// One object over frames whose settings change (and come back): each frame is what a fresh
// object renders, on every vector path, at widths past a vector's remainder; and run in
// place, where each pixel reads the frame as the pixels before it left it.
TEST(Ribbon, KeptShiftsFollowTheSettingsOnEveryPath) {
    const int settings[][2] = {{30, 41}, {30, 41}, {12, 41}, {12, 77}, {-40, 77}, {30, 41}};
    for (const auto path :
         {morvane::VectorPath::Plain, morvane::VectorPath::Sse2, morvane::VectorPath::Avx2}) {
        if (!morvane::vectorPathAvailable(path)) continue;
        morvane::pinVectorPathForTests(path);
        for (const auto& size : {std::make_pair(67, 9), std::make_pair(1283, 5)}) {
            const int w = size.first, h = size.second;
            CRibbon kept(w, h), keptInPlace(w, h);
            uint32_t seed = 3;
            for (const auto& s : settings) {
                const Frame src = noiseFrame(w, h, ++seed);
                const Frame got = render(kept, src, block(4, {double(s[0]), double(s[1])}));
                EXPECT_EQ(firstDifference(got, ribbonReference(src, w, h, s[0], s[1]), w), "")
                    << w << "x" << h << " swing " << s[0] << " frequency " << s[1] << " path "
                    << static_cast<int>(path);

                Frame io = src, reference = src;
                _tagEffectParams p = block(4, {double(s[0]), double(s[1])});
                keptInPlace.DoEffect(io.data(), io.data(), &p);
                const double k = s[1] / 20.0 * 3.1415926 / w;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const double v = std::sin(x * k) * s[0] + y;
                        const uint32_t c =
                            v > -1 && v < h ? pixel(reference, w, x, int(v)) : kBlack;
                        std::memcpy(&reference[4 * (std::size_t(y) * w + x)], &c, 4);
                    }
                EXPECT_EQ(firstDifference(io, reference, w), "") << "in place " << w << "x" << h;
            }
        }
    }
    morvane::unpinVectorPathForTests();
}

TEST(Ribbon, HandCheckedColumns) {
    // Frequency 20 on a width of 2: column 1 sits just short of a quarter wave, so a swing
    // of 3 lifts it by two rows (sin is a hair below 1 and truncation drops the rest).
    const int w = 2, h = 5;
    const Frame src = noiseFrame(w, h, 1);
    CRibbon ribbon(w, h);
    const Frame got = render(ribbon, src, block(4, {3, 20}));
    for (int y = 0; y < h; ++y) EXPECT_EQ(pixel(got, w, 0, y), pixel(src, w, 0, y));
    EXPECT_EQ(pixel(got, w, 1, 0), pixel(src, w, 1, 2));
    EXPECT_EQ(pixel(got, w, 1, 2), pixel(src, w, 1, 4));
    EXPECT_EQ(pixel(got, w, 1, 3), kBlack);
    EXPECT_EQ(pixel(got, w, 1, 4), kBlack);
    // Swing 0 or frequency 0 is a copy; hostile values stay inside the frame.
    EXPECT_EQ(render(ribbon, src, block(4, {0, 41})), src);
    EXPECT_EQ(render(ribbon, src, block(4, {30, 0})), src);
    render(ribbon, src, block(4, {1e300, -1e300}));
    render(ribbon, src, block(4, {kNan, 1e300}));
}

TEST(Ribbon, DescribesSwingAndFrequencyReportingTheLastFrame) {
    CRibbon ribbon(7, 5);
    const Described presets[] = {{L"Swing", 0, 0, 30, 100}, {L"Frequency", 0, 0, 41, 100}};
    expectDescriptions(ribbon, presets);
    render(ribbon, noiseFrame(7, 5), block(4, {12.9, 77}));
    const Described after[] = {{L"Swing", 0, 0, 12, 100}, {L"Frequency", 0, 0, 77, 100}};
    expectDescriptions(ribbon, after);

    Frame src = noiseFrame(3, 2), dst(src.size(), kUnwritten);
    _tagEffectParams p = block(4, {30, 41});
    ribbon.DoEffect(nullptr, dst.data(), &p);
    ribbon.DoEffect(src.data(), nullptr, &p);
    ribbon.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_TRUE(untouched(dst));
}

// The grid's add at (x, y), rule by rule with C remainders.
int gridAdd(int x, int y, int g, int depth) {
    const bool colOff = x % g != 0 && (x + 1) % g != 0;
    const bool rowOff = y % g != 0 && (y + 1) % g != 0;
    if ((y - 1) % g == 0 && colOff) return -depth;
    if ((y + 2) % g == 0 && colOff) return depth;
    if ((x - 1) % g == 0 && rowOff) return depth;
    if ((x + 2) % g == 0 && rowOff) return -depth;
    return 0;
}

Frame gridReference(const Frame& src, int w, int h, int g, int depth) {
    Frame out = src;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = gridAdd(x, y, g, depth);
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = 4 * (static_cast<std::size_t>(y) * w + x) + c;
                const int v = src[i] + a;
                out[i] = static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
    }
    return out;
}

TEST(Grid3D, LiftsAndShadesTheGridLines) {
    const int sizes[][2] = {{7, 7}, {23, 17}, {1, 1}, {1, 3}, {3, 1}, {50, 9}};
    const int settings[][2] = {{27, 21}, {10, 3}, {100, 4}, {-40, 5}, {255, 7}, {60, 100}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        const Frame src = noiseFrame(w, h, 13);
        for (const auto& s : settings) {
            C3DGrid grid(w, h);
            const Frame got = render(grid, src, block(0, {double(s[0]), double(s[1])}));
            EXPECT_EQ(firstDifference(got, gridReference(src, w, h, s[1], s[0]), w), "")
                << w << "x" << h << " depth " << s[0] << " size " << s[1];
        }
    }
}

TEST(Grid3D, HandCheckedCellOfThree) {
    // Size 3, Depth 10 on a grey frame: each 3-pixel cell has its shaded top edge at
    // y = 1, 4, ..., its lit bottom edge at y = 3k + 1 as well ((y + 2) % 3 == 0), so the
    // first rule wins there, and its lit left edge at x = 1, 4, ... on rows off the lines.
    const int w = 7, h = 7;
    Frame src(static_cast<std::size_t>(w) * h * 4, 100);
    C3DGrid grid(w, h);
    const Frame got = render(grid, src, block(3, {10, 3}));
    auto blue = [&](int x, int y) { return got[4 * (static_cast<std::size_t>(y) * w + x)]; };
    EXPECT_EQ(blue(1, 1), 90);   // rule 1
    EXPECT_EQ(blue(0, 1), 100);  // on a column line
    EXPECT_EQ(blue(1, 0), 100);  // row 0 is on a line for rules 3 and 4
    EXPECT_EQ(blue(4, 4), 90);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) EXPECT_EQ(got[4 * (y * w + x) + 3], 100) << "alpha kept";
    }
}

TEST(Grid3D, SizesUpToTwoUseAGridOfTwoWhichChangesNothing) {
    // With a spacing of 2 every column is on a line, so no rule applies.
    const int w = 9, h = 7;
    const Frame src = noiseFrame(w, h, 14);
    for (double size : {2.0, 1.0, 0.0, -5.0, 2.9, kNan, -1e300}) {
        C3DGrid grid(w, h);
        EXPECT_EQ(render(grid, src, block(3, {50, size})), src) << size;
    }
    // Depths beyond a byte saturate like a byte; extreme values stay defined.
    C3DGrid grid(w, h);
    const Frame big = render(grid, src, block(3, {1e300, 4}));
    EXPECT_EQ(big, render(grid, src, block(3, {255, 4})));
    EXPECT_EQ(render(grid, src, block(3, {-1e300, 4})), render(grid, src, block(3, {-255, 4})));
    EXPECT_NE(big, src);
}

TEST(Grid3D, DescribesDepthAndSizeReportingTheLastFrame) {
    C3DGrid grid(7, 5);
    const Described presets[] = {{L"Depth", 0, 0, 27, 100}, {L"Size", 0, 0, 21, 100}};
    expectDescriptions(grid, presets);
    render(grid, noiseFrame(7, 5), block(3, {64, 1}));
    const Described after[] = {{L"Depth", 0, 0, 64, 100}, {L"Size", 0, 0, 1, 100}};
    expectDescriptions(grid, after);

    Frame src = noiseFrame(3, 2), dst(src.size(), kUnwritten);
    _tagEffectParams p = block(3, {27, 21});
    grid.DoEffect(nullptr, dst.data(), &p);
    grid.DoEffect(src.data(), nullptr, &p);
    grid.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_TRUE(untouched(dst));
}

}  // namespace
