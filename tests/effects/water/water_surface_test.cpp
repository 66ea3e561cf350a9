// The water machinery: square roots, the sine tables, one wave step against hand values and
// on each of its loops against a plain reference on random fields, the two refraction walks
// on fields whose written pixels can be told apart, and the discs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "effects/water/water_surface.h"
#include "framework/vector_path.h"

namespace morvane {
namespace {

using water::Surface;

TEST(WaterSurface, SquareRootsFloor) {
    const uint32_t cases[] = {0u,          1u,          2u,          3u,         4u,     8u,
                              9u,          15u,         16u,         65535u,     65536u, 65537u,
                              4294836224u, 4294836225u, 4294836226u, 4294967295u};
    for (uint32_t x : cases) {
        const uint64_t expected = static_cast<uint64_t>(std::floor(std::sqrt(double(x))));
        EXPECT_EQ(water::isqrt(x), expected) << x;
        EXPECT_EQ(water::isqrt64(x), expected) << x;
    }
    // Both sides of large squares, where the double square root alone would round up.
    const uint64_t roots[] = {(1ull << 26) + 1, 3037000499ull, 4294967295ull};
    for (uint64_t n : roots) {
        EXPECT_EQ(water::isqrt64(n * n), n);
        EXPECT_EQ(water::isqrt64(n * n - 1), n - 1);
        EXPECT_EQ(water::isqrt64(n * n + 1), n);
    }
    uint32_t s = 7;
    for (int i = 0; i < 2000; ++i) {
        const uint32_t x = water::nextState(s);
        ASSERT_EQ(water::isqrt64(x), water::isqrt(x)) << x;
    }
}

TEST(WaterSurface, SineTablesAtQuarterTurns) {
    std::vector<int> sine(water::kTableSize), cosine(water::kTableSize);
    water::fillSineTables(sine.data(), cosine.data());
    struct Spot {
        int i, sin, cos;
    };
    // 46340 = floor(65536 / sqrt 2); truncation toward zero on both signs.
    const Spot spots[] = {{0, 0, 65536},        {256, 46340, 46340}, {512, 65536, 0},
                          {768, 46340, -46340}, {1024, 0, -65536},   {1536, -65536, 0},
                          {1792, -46340, 46340}};
    for (const Spot& s : spots) {
        EXPECT_EQ(sine[s.i], s.sin) << s.i;
        EXPECT_EQ(cosine[s.i], s.cos) << s.i;
    }
}

TEST(WaterSurface, GeneratorStepsAreUnsigned) {
    uint32_t s = 0;
    EXPECT_EQ(water::nextState(s), 12345u);
    EXPECT_EQ(water::nextState(s), 12345u * 1103515245u + 12345u);
    EXPECT_EQ(s, 12345u * 1103515245u + 12345u);
}

// One step on a 5x5 field: an impulse of 64 in the old page at the centre, 5 at the centre
// of the new page and 7 on its border.
TEST(WaterSurface, WaveStepByHand) {
    struct Case {
        int damping;
        int ring;    // each of the 8 neighbours of the centre: 16 - (16 >> d)
        int centre;  // n = 0 - 5, then -5 - (-5 >> d), the shift flooring
    };
    const Case cases[] = {{4, 15, -4}, {3, 14, -4}, {0, 0, 0},   {31, 16, -4},
                          {33, 8, -2}, {1, 8, -2},  {-1, 16, -4}};
    for (const Case& c : cases) {
        Surface s(5, 5);
        ASSERT_TRUE(s.allocate());
        s.page(0)[12] = 64;
        for (int k = 0; k < 25; ++k)
            s.page(1)[k] = (k / 5 == 0 || k / 5 == 4 || k % 5 == 0 || k % 5 == 4) ? 7 : 0;
        s.page(1)[12] = 5;
        s.calc(1, c.damping);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 5; ++x) {
                const int k = y * 5 + x;
                int expected = 0;
                if (y == 0 || y == 4 || x == 0 || x == 4)
                    expected = 7;  // border cells are never written
                else if (k == 12)
                    expected = c.centre;
                else
                    expected = c.ring;
                EXPECT_EQ(s.page(1)[k], expected)
                    << "damping " << c.damping << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(s.page(0)[12], 64) << "the old page is only read";
    }
}

TEST(WaterSurface, WaveStepWrapsHugeHeights) {
    Surface s(3, 3);
    ASSERT_TRUE(s.allocate());
    for (int k = 0; k < 9; ++k) s.page(0)[k] = INT32_MAX;
    // The neighbour sum wraps to -8: n = -2, damped to -1.
    s.calc(1, 4);
    EXPECT_EQ(s.page(1)[4], -1);
}

// The wave step on each loop (the baseline one, and AVX2 where the processor has it)
// against the formula cell by cell, on random fields of small and huge heights (the sums
// wrap), odd sizes and every damping class; the border and the old page stay as they were.
TEST(WaterSurface, WaveStepLoopsMatchTheFormula) {
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {2, 9}, {3, 3}, {4, 5}, {37, 29}, {70, 4}, {19, 2}};
    for (const VectorPath path : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!vectorPathAvailable(path)) continue;
        pinVectorPathForTests(path);
        for (const auto& size : sizes)
            for (const bool huge : {false, true})
                for (const int damping : {0, 4, 31, 33}) {
                    const int w = size.w, h = size.h;
                    Surface s(w, h);
                    ASSERT_TRUE(s.allocate());
                    uint32_t seed = uint32_t(w * 131 + h * 7 + damping + huge);
                    for (int k = 0; k < w * h; ++k)
                        for (int p = 0; p < 2; ++p) {
                            seed = seed * 1664525u + 1013904223u;
                            s.page(p)[k] = huge ? int32_t(seed) : int32_t(seed >> 20) - 2048;
                        }
                    const std::vector<int32_t> old(s.page(0), s.page(0) + w * h);
                    std::vector<int32_t> want(s.page(1), s.page(1) + w * h);
                    for (int y = 1; y < h - 1; ++y)
                        for (int x = 1; x < w - 1; ++x) {
                            uint32_t sum = 0;
                            for (int dy = -1; dy <= 1; ++dy)
                                for (int dx = -1; dx <= 1; ++dx)
                                    if (dx != 0 || dy != 0)
                                        sum += uint32_t(old[(y + dy) * w + x + dx]);
                            int32_t& c = want[y * w + x];
                            const int32_t n =
                                int32_t(uint32_t(water::asr(int32_t(sum), 2)) - uint32_t(c));
                            c = int32_t(uint32_t(n) - uint32_t(water::asr(n, damping & 31)));
                        }
                    s.calc(1, damping);
                    EXPECT_EQ(std::vector<int32_t>(s.page(1), s.page(1) + w * h), want)
                        << w << "x" << h << " damping " << damping << (huge ? " huge" : "");
                    EXPECT_EQ(std::vector<int32_t>(s.page(0), s.page(0) + w * h), old);
                }
    }
    unpinVectorPathForTests();
}

using Frame = std::vector<unsigned char>;

// A frame whose pixel i holds i, so a written pixel tells where it came from.
Frame indexFrame(int w, int h) {
    Frame f(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < f.size() / 4; ++i) {
        const uint32_t v = static_cast<uint32_t>(i) + 1;
        std::memcpy(&f[4 * i], &v, 4);
    }
    return f;
}

uint32_t at(const Frame& f, int i) {
    uint32_t v;
    std::memcpy(&v, &f[4 * static_cast<size_t>(i)], 4);
    return v;
}

// The pixels a walk wrote into a zeroed destination, with where each came from.
std::vector<std::pair<int, int>> written(const Frame& dst) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < static_cast<int>(dst.size() / 4); ++i)
        if (at(dst, i) != 0) out.push_back({i, static_cast<int>(at(dst, i)) - 1});
    return out;
}

TEST(WaterSurface, PairWalkVisitsAndDrift) {
    struct Case {
        int w, h;
        int hot;  // cell given 800 (displaces far outside), -1 for a flat field
        std::vector<std::pair<int, int>> expected;  // pixel, source pixel
    };
    const std::vector<Case> cases = {
        // Even width: exactly the interior.
        {4, 4, -1, {{5, 5}, {6, 6}, {9, 9}, {10, 10}}},
        // Odd width: the first row's last pair steps past its end, so the second row starts
        // a column late and its last pair reaches column 0 of the last row.
        {5, 4, -1, {{6, 6}, {7, 7}, {8, 8}, {9, 9}, {12, 12}, {13, 13}, {14, 14}, {15, 15}}},
        // Too small for an interior.
        {2, 5, -1, {}},
        {5, 2, -1, {}},
        {1, 1, -1, {}},
        // Pixel 9 falls outside and is skipped alone; pixel 8, second of its pair, falls
        // outside too and is not written; the walk then pairs 10 with 11.
        {6, 3, 9, {{7, 7}, {10, 10}, {11, 11}}},
    };
    for (const Case& c : cases) {
        Surface s(c.w, c.h);
        ASSERT_TRUE(s.allocate());
        if (c.hot >= 0) s.page(0)[c.hot] = 800;
        const Frame src = indexFrame(c.w, c.h);
        s.takeCopy(src.data());
        Frame dst(src.size(), 0);
        s.drawPairs(0, 1, dst.data());
        EXPECT_EQ(written(dst), c.expected) << c.w << "x" << c.h;
    }
}

TEST(WaterSurface, PairWalkMultipliesTheSlope) {
    // Pixel 7 of a 6x4 field stands 4 above its right and lower neighbours.
    for (int m : {1, 2, 3, 4}) {
        Surface s(6, 4);
        ASSERT_TRUE(s.allocate());
        s.page(0)[7] = 4;
        const Frame src = indexFrame(6, 4);
        s.takeCopy(src.data());
        Frame dst(src.size(), 0);
        s.drawPairs(0, m, dst.data());
        // Pixel 7 looks right by (4m >> 3) and down by the same.
        const int shift = (4 * m) >> 3;
        EXPECT_EQ(static_cast<int>(at(dst, 7)) - 1, 7 + shift + 6 * shift) << m;
    }
}

TEST(WaterSurface, NarrowAndWideRefractionAgree) {
    // Fields whose heights keep every offset within 32 bits take the 32-bit lanes; the
    // 64-bit path gives the same frame.
    const int sizes[][2] = {{3, 3}, {4, 5}, {17, 9}, {64, 48}, {33, 2}, {2, 33}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        for (int spread : {16, 300, 5000}) {
            for (int m : {1, 2, 9}) {
                Surface narrow(w, h), wide(w, h);
                ASSERT_TRUE(narrow.allocate() && wide.allocate());
                wide.wideArithmeticOnly = true;
                uint32_t s = static_cast<uint32_t>(w * 131 + h * 7 + spread + m);
                for (int k = 0; k < w * h; ++k) {
                    const int v =
                        static_cast<int>(water::nextState(s) >> 8) % (2 * spread + 1) - spread;
                    narrow.page(0)[k] = wide.page(0)[k] = v;
                }
                const Frame src = indexFrame(w, h);
                narrow.takeCopy(src.data());
                wide.takeCopy(src.data());
                Frame a(src.size(), 0), b(src.size(), 0);
                narrow.drawPairs(0, m, a.data());
                wide.drawPairs(0, m, b.data());
                ASSERT_EQ(a, b) << "pairs " << w << "x" << h << " spread " << spread << " m " << m;
                Frame c(src.size(), 0), d(src.size(), 0);
                narrow.drawEveryPixel(0, c.data());
                wide.drawEveryPixel(0, d.data());
                ASSERT_EQ(c, d) << "every pixel " << w << "x" << h << " spread " << spread;
            }
        }
    }
}

// The pair walk as first written: pixel by pixel in 64-bit arithmetic, offsets held to
// +-2^31, on a padded page.
void referenceWalk(const int32_t* h, int w, int hh, int m, const Frame& pixels, Frame& dst) {
    const int64_t cells = int64_t(w) * hh, limit = int64_t(hh - 1) * w;
    auto hold = [](int64_t v) {
        const int64_t limit31 = INT64_C(1) << 31;
        return v > limit31 ? limit31 : (v < -limit31 ? -limit31 : v);
    };
    auto source = [&](int64_t q) {
        const int64_t dx = hold(water::asr64((int64_t(h[q]) - h[q + 1]) * m, 3));
        const int64_t dy = hold(water::asr64((int64_t(h[q]) - h[q + w]) * m, 3));
        return q + dx + dy * w;
    };
    auto copy = [&](int64_t to, int64_t from) { std::memcpy(&dst[4 * to], &pixels[4 * from], 4); };
    int64_t p = w + 1;
    while (p < limit) {
        const int64_t rowEnd = p + w - 2;
        while (p < rowEnd) {
            const int64_t o = source(p);
            if (o >= 0 && o < cells) {
                copy(p, o);
                const int64_t o1 = source(p + 1);
                if (o1 >= 0 && o1 < cells) copy(p + 1, o1);
                p += 2;
            } else {
                p += 1;
            }
        }
        p += 2;
    }
}

// The walk, and the one-pass frame (copy, walk and wave step together), on each vector
// path in 32-bit lanes and in 64-bit arithmetic, against the reference walk and the step's
// formula: odd widths (the walk drifts), widths over a thousand pixels (the sources go a
// stretch at a time), frames too small for an interior, fields of small heights and of
// heights so large that offsets leave 32 bits, canary bytes past the frame.
TEST(WaterSurface, WalkAndOnePassFrameMatchTheReference) {
    const int sizes[][2] = {{1, 1},  {2, 7},   {7, 2},    {3, 3},   {5, 4},
                            {17, 9}, {64, 48}, {2101, 4}, {1031, 3}};
    for (const VectorPath path : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!vectorPathAvailable(path)) continue;
        pinVectorPathForTests(path);
        for (const auto& size : sizes)
            for (const int spread : {40, 4000, 1 << 30})
                for (const int m : {1, 3})
                    for (const bool wide : {false, true}) {
                        const int w = size[0], h = size[1];
                        Surface s(w, h);
                        ASSERT_TRUE(s.allocate());
                        s.wideArithmeticOnly = wide;
                        uint32_t seed = uint32_t(w * 977 + h * 31 + spread + m);
                        for (int k = 0; k < w * h; ++k)
                            for (int pg = 0; pg < 2; ++pg) {
                                const uint32_t r = water::nextState(seed) >> 1;
                                s.page(pg)[k] = int32_t(r % (2u * spread + 1)) - spread;
                            }
                        Frame src(size_t(w) * h * 4);
                        for (auto& b : src)
                            b = static_cast<unsigned char>(water::nextState(seed) >> 24);
                        const std::string what = std::to_string(w) + "x" + std::to_string(h) +
                                                 " spread " + std::to_string(spread) + " m " +
                                                 std::to_string(m) + (wide ? " wide" : "") +
                                                 " path " + std::to_string(int(path));

                        Frame walked(src.size() + 16, 0), expected(src.size() + 16, 0);
                        s.drawPairs(0, m, src.data(), walked.data());
                        referenceWalk(s.page(0), w, h, m, src, expected);
                        ASSERT_EQ(walked, expected) << "walk " << what;

                        std::copy(src.begin(), src.end(), expected.begin());
                        referenceWalk(s.page(0), w, h, m, src, expected);
                        std::vector<int32_t> step(s.page(1), s.page(1) + w * h);
                        for (int y = 1; y < h - 1; ++y)
                            for (int x = 1; x < w - 1; ++x) {
                                uint32_t sum = 0;
                                for (int dy = -1; dy <= 1; ++dy)
                                    for (int dx = -1; dx <= 1; ++dx)
                                        if (dx != 0 || dy != 0)
                                            sum += uint32_t(s.page(0)[(y + dy) * w + x + dx]);
                                int32_t& c = step[y * w + x];
                                const int32_t n =
                                    int32_t(uint32_t(water::asr(int32_t(sum), 2)) - uint32_t(c));
                                c = int32_t(uint32_t(n) - uint32_t(water::asr(n, 4)));
                            }
                        const std::vector<int32_t> old(s.page(0), s.page(0) + w * h);
                        Frame frame(src.size() + 16, 0xC3);
                        std::fill(expected.begin() + src.size(), expected.end(), 0xC3);
                        s.refractAndStep(0, m, src.data(), frame.data(), 36);
                        ASSERT_EQ(frame, expected) << "one pass " << what;
                        EXPECT_EQ(std::vector<int32_t>(s.page(1), s.page(1) + w * h), step) << what;
                        EXPECT_EQ(std::vector<int32_t>(s.page(0), s.page(0) + w * h), old) << what;
                    }
    }
    unpinVectorPathForTests();
}

// Pixel 65 of a 64x48 field: its right neighbour stands 2^31 below it and its lower one
// 2^25, so it looks 2^28 columns right and 2^22 rows down, far outside. In wrapping 32-bit
// arithmetic the column offset would turn to -2^28 and the pixel would show itself.
TEST(WaterSurface, SlopesBeyond32BitsStayOutside) {
    for (const VectorPath path : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!vectorPathAvailable(path)) continue;
        pinVectorPathForTests(path);
        Surface s(64, 48);
        ASSERT_TRUE(s.allocate());
        s.page(0)[65] = 1 << 30;
        s.page(0)[66] = -(1 << 30);
        s.page(0)[65 + 64] = (1 << 30) - (1 << 25);
        const Frame src = indexFrame(64, 48);
        Frame dst(src.size(), 0);
        s.drawPairs(0, 1, src.data(), dst.data());
        EXPECT_EQ(at(dst, 65), 0u) << static_cast<int>(path);
        EXPECT_EQ(at(dst, 67), 68u) << static_cast<int>(path);  // the walk goes on
    }
    unpinVectorPathForTests();
}

TEST(WaterSurface, EveryPixelWalkByHand) {
    Surface s(3, 3);
    ASSERT_TRUE(s.allocate());
    s.page(1)[4] = 16;
    const Frame src = indexFrame(3, 3);
    s.takeCopy(src.data());
    Frame dst(src.size(), 0);
    s.drawEveryPixel(1, dst.data());
    // 3 looks 2 left (its right neighbour stands 16 higher): pixel 1. 1 looks 2 rows up and 4 looks
    // 2 right and 2 down: both outside, not written. The last row is never written.
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {2, 2}, {3, 1}, {5, 5}};
    EXPECT_EQ(written(dst), expected);

    for (int w : {1, 2, 5}) {
        for (int h : {1, 2, 3}) {
            Surface flat(w, h);
            ASSERT_TRUE(flat.allocate());
            const Frame f = indexFrame(w, h);
            flat.takeCopy(f.data());
            Frame out(f.size(), 0);
            flat.drawEveryPixel(0, out.data());
            for (int i = 0; i < w * h; ++i)
                EXPECT_EQ(at(out, i), i < (h - 1) * w ? at(f, i) : 0u) << w << "x" << h << " " << i;
        }
    }
}

TEST(WaterSurface, DiscsStayInTheInterior) {
    struct Case {
        int w, h;
        int64_t x, y, r;
    };
    const Case cases[] = {{9, 9, 4, 4, 3},   {9, 9, 1, 1, 3},        {9, 9, 0, 8, 5},
                          {9, 9, 100, 4, 3}, {7, 5, 3, 2, 1000000},  {1, 1, 0, 0, 3},
                          {3, 1, 1, 0, 2},   {1, 3, 0, 1, 2},        {9, 9, 4, 4, 0},
                          {9, 9, 4, 4, -3},  {9, 9, 4, 4, INT32_MAX}};
    for (const Case& c : cases) {
        Surface s(c.w, c.h);
        ASSERT_TRUE(s.allocate());
        std::set<int> touched;
        s.forDisc(c.x, c.y, c.r, 0, [&](int32_t& cell, int64_t d2) {
            const int k = static_cast<int>(&cell - s.page(0));
            touched.insert(k);
            EXPECT_EQ(d2, (k % c.w - c.x) * (k % c.w - c.x) + (k / c.w - c.y) * (k / c.w - c.y));
        });
        std::set<int> expected;
        for (int y = 1; y < c.h - 1; ++y)
            for (int x = 1; x < c.w - 1; ++x) {
                const int64_t dx = x - c.x, dy = y - c.y;
                if (c.r > 0 && dx * dx + dy * dy < c.r * c.r) expected.insert(y * c.w + x);
            }
        EXPECT_EQ(touched, expected)
            << c.w << "x" << c.h << " at " << c.x << "," << c.y << " r " << c.r;
    }
}

TEST(WaterSurface, PlacementStepsOnceAndSkipsWithoutRoom) {
    Surface s(20, 20);
    int64_t v = -1;
    EXPECT_TRUE(s.placeCoordinate(v, 3, 7));
    EXPECT_EQ(v, 3 + 12345 % 7 + 1);
    const uint32_t before = s.state;
    v = -1;
    EXPECT_FALSE(s.placeCoordinate(v, 3, 0));
    EXPECT_FALSE(s.placeCoordinate(v, 3, -5));
    EXPECT_EQ(v, -1);
    uint32_t expected = before;
    water::nextState(expected);
    water::nextState(expected);
    EXPECT_EQ(s.state, expected);
}

}  // namespace
}  // namespace morvane
