// Emboss, carve and sharpen: the relief against the neighbour row (with the end-row rules
// and one-row frames), the floor and flat level, and the 2 x 2 sharpen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "effects/edges/Carve.h"
#include "effects/edges/Emboss.h"
#include "effects/edges/Sharpen.h"
#include "framework/vector_path.h"
#include "support.h"

namespace morvane {
namespace {

using namespace edges;

// Relief of a frame per byte, straight from the definition; neighbourRow(y) gives the row
// compared with row y.
template <class Neighbour>
Frame reliefModel(const Frame& src, int w, int h, int lo, int hi, Neighbour neighbourRow) {
    Frame out(src.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Pixel p = at(src, w, x, y), n = at(src, w, x, neighbourRow(y));
            Pixel o;
            for (int k = 0; k < 3; ++k)
                o[k] = std::max(lo, std::min(255, std::abs(p[k] - n[k] + hi)));
            o[3] = p[3];
            set(out, w, x, y, o);
        }
    }
    return out;
}

struct ReliefCase {
    double lowest, high;
    int lo, hi;
};
const ReliefCase kReliefCases[] = {
    {0, 50, 0, 127},
    {20, 50, 51, 127},
    {100, 0, 255, 0},
    {0, 100, 0, 255},
    {-40, 250, 0, 255},  // limited to 0..255
    {std::numeric_limits<double>::quiet_NaN(), 1e300, 0, 255},
};

TEST(Emboss, ComparesWithTheRowBelowAndTheLastRowWithTheRowAbove) {
    for (const Size& s : kSizes) {
        const Frame src = noiseFrame(s.w, s.h, 21);
        for (const ReliefCase& c : kReliefCases) {
            CEmboss fx(s.w, s.h);
            const int h = s.h;
            // One row has no neighbour: it is compared with itself, a flat relief.
            const Frame expected = reliefModel(src, s.w, h, c.lo, c.hi, [h](int y) {
                return h == 1 ? 0 : (y < h - 1 ? y + 1 : h - 2);
            });
            ASSERT_EQ(render(fx, src, block(1, {c.lowest, c.high})), expected)
                << s.w << "x" << s.h << " Lowest " << c.lowest << " High " << c.high;
        }
    }
}

TEST(Carve, ComparesWithTheRowAboveAndRowZeroWithTheRowBelow) {
    for (const Size& s : kSizes) {
        const Frame src = noiseFrame(s.w, s.h, 22);
        for (const ReliefCase& c : kReliefCases) {
            CCarve fx(s.w, s.h);
            const int h = s.h;
            const Frame expected = reliefModel(
                src, s.w, h, c.lo, c.hi, [h](int y) { return h == 1 ? 0 : (y > 0 ? y - 1 : 1); });
            ASSERT_EQ(render(fx, src, block(10, {c.lowest, c.high})), expected)
                << s.w << "x" << s.h << " Lowest " << c.lowest << " High " << c.high;
        }
    }
}

TEST(Emboss, FlatAreasTakeTheFlatLevelAndTwoRowsMirrorEachOther) {
    CEmboss emboss(4, 3);
    EXPECT_EQ(render(emboss, flatFrame(4, 3, {9, 200, 77, 31}), block(1, {0, 50})),
              flatFrame(4, 3, {127, 127, 127, 31}));
    // Height 2: row 0 gives |row 0 - row 1 + 127|, row 1 |row 1 - row 0 + 127|.
    Frame src(2 * 1 * 4);
    set(src, 1, 0, 0, {200, 0, 100, 5});
    set(src, 1, 0, 1, {10, 255, 100, 6});
    CEmboss two(1, 2);
    const Frame out = render(two, src, block(1, {0, 50}));
    EXPECT_EQ(at(out, 1, 0, 0), (Pixel{255, 128, 127, 5}));
    EXPECT_EQ(at(out, 1, 0, 1), (Pixel{63, 255, 127, 6}));
    // Carve at Lowest 20: nothing below 51.
    CCarve carve(17, 9);
    const Frame carved = render(carve, noiseFrame(17, 9, 5), block(10, {20, 0}));
    for (size_t i = 0; i < carved.size(); ++i)
        if (i % 4 != 3) {
            ASSERT_GE(carved[i], 51);
        }
}

// The sharpened frame straight from the definition (value the host's, NaN counting as 0).
Frame sharpenModel(const Frame& src, int w, int h, double value) {
    const double f = std::isnan(value) ? 0.0 : value / 100.0;
    Frame expected = src;
    for (int y = 0; y + 1 < h; ++y) {
        for (int x = 0; x + 1 < w; ++x) {
            Pixel o = at(src, w, x, y);
            for (int k = 0; k < 3; ++k) {
                const int g = at(src, w, x, y)[k] + at(src, w, x + 1, y)[k] -
                              at(src, w, x, y + 1)[k] - at(src, w, x + 1, y + 1)[k];
                const double v = g == 0 ? o[k] : f * g + o[k];
                o[k] = static_cast<int>(std::min(255.0, std::max(0.0, v)));
            }
            set(expected, w, x, y, o);
        }
    }
    return expected;
}

TEST(Sharpen, AddsTheScaledTwoByTwoDifference) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const Size& s : kSizes) {
        const Frame src = noiseFrame(s.w, s.h, 31);
        for (double value : {0.0, 128.0, 1000.0, -250.0, 37.5, inf, -inf,
                             std::numeric_limits<double>::quiet_NaN()}) {
            const Frame expected = sharpenModel(src, s.w, s.h, value);
            CSharpen fx(s.w, s.h);
            ASSERT_EQ(render(fx, src, block(12, {value})), expected)
                << s.w << "x" << s.h << " value " << value;
            if (value == 0.0) {
                ASSERT_EQ(expected, src) << "0 is the identity";
            }
        }
    }
    // One 2 x 2 block: byte 0 of (0, 0) gains 1.28 x (100 + 120 - 80 - 90) = 64.
    Frame src(2 * 2 * 4, 0);
    src[0] = 100;
    src[4] = 120;
    src[8] = 80;
    src[12] = 90;
    CSharpen fx(2, 2);
    const Frame out = render(fx, src, block(12, {128}));
    EXPECT_EQ(out[0], 164);
    EXPECT_EQ(Frame(out.begin() + 4, out.end()), Frame(src.begin() + 4, src.end()));
}

// Every vector path on frames wide enough for several blocks and a tail, over strengths
// every 11 percent from -300 to 1000 and between whole percents; one object follows each
// new strength from frame to frame, as a fresh object would.
TEST(Sharpen, EveryVectorPathMatchesTheDefinitionAsTheStrengthChanges) {
    std::vector<double> values = {128.0, 127.0, 0.5, -0.25, 1e-9, 33.333, 4000.0};
    for (int v = -300; v <= 1000; v += 11) values.push_back(v);
    const Size sizes[] = {{37, 5}, {130, 3}, {9, 2}};
    for (VectorPath path : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!vectorPathAvailable(path)) continue;
        pinVectorPathForTests(path);
        for (const Size& s : sizes) {
            const Frame src = noiseFrame(s.w, s.h, static_cast<uint32_t>(s.w));
            CSharpen kept(s.w, s.h);
            for (double value : values) {
                const Frame want = sharpenModel(src, s.w, s.h, value);
                ASSERT_EQ(render(kept, src, block(12, {value})), want)
                    << (path == VectorPath::Avx2 ? "avx2 " : "baseline ") << s.w << "x" << s.h
                    << " value " << value;
                CSharpen fresh(s.w, s.h);
                ASSERT_EQ(render(fresh, src, block(12, {value})), want) << value;
            }
        }
    }
    unpinVectorPathForTests();
}

}  // namespace
}  // namespace morvane
