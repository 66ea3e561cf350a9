// The 3D flip (31): half and quarter turns about each axis against closed forms, push
// versus pull, blank filling, the phase shift and its wrap, frames animated by the host,
// the map gather, the effect-id check and the parameter descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "effects/geometry/3DFlippoFilter.h"
#include "flip_support.h"
#include "framework/random.h"
#include "plugin/reset.h"
#include "framework/vector_path.h"

namespace {

using morvane::C3DFlippoFilter;
using morvane::VectorPath;
using namespace flip_test;

// The phase is Flip / 100 - 0.48, wrapped into 0..1 once; 0.5 is no turn. So Flip 98 turns
// nothing, 48 a half turn, 73 a quarter turn one way and 23 the other.
constexpr double kNone = 98, kHalf = 48, kQuarter = 73, kBackQuarter = 23;

// Parameter block: Flip0, Flip1, Flip2, FillBlank, Center0, Center1, Invertrot.
_tagEffectParams flippo(double f0, double f1, double f2, double fill, double c0, double c1,
                        double invert) {
    return block(31, {f0, f1, f2, fill, c0, c1, invert});
}

Frame render3d(int w, int h, const Frame& src, const _tagEffectParams& p) {
    C3DFlippoFilter fx(w, h);
    return render(fx, src, p);
}

// Destination pixel (x, y) reads the source at from(x, y); a place outside the frame is
// transparent black with FillBlank, else the source pixel of the same place.
using SourceOf = std::function<bool(int x, int y, int* sx, int* sy)>;
Frame gathered(int w, int h, const Frame& src, bool fill, const SourceOf& from) {
    return expected(w, h, [&](int x, int y) -> uint32_t {
        int sx, sy;
        if (from(x, y, &sx, &sy) && sx >= 0 && sx < w && sy >= 0 && sy < h) {
            return pixel(src, w, sx, sy);
        }
        return fill ? 0u : pixel(src, w, x, y);
    });
}

TEST(Flippo3D, NoTurnReproducesTheFrame) {
    const int sizes[][2] = {{5, 3}, {1, 1}, {1, 3}, {3, 1}, {16, 9}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        const Frame src = noiseFrame(w, h, 11);
        for (double fill : {0, 1}) {
            for (double invert : {0, 1}) {
                for (double center : {0.0, 50.0, 100.0, 1e12}) {
                    EXPECT_EQ(render3d(w, h, src,
                                       flippo(kNone, kNone, kNone, fill, center, center, invert)),
                              src)
                        << w << "x" << h << " fill " << fill << " centre " << center;
                }
            }
        }
    }
}

// Half turns about each axis through the frame's centre map (x, y) to (w - x, h - y) and
// the like: off by one, so the first column or row receives no source pixel.
TEST(Flippo3D, HalfTurnsAboutEachAxis) {
    struct Case {
        double f0, f1, f2;
        bool mirrorX, mirrorY;
    };
    const Case cases[] = {
        {kHalf, kNone, kNone, false, true},  // about x: rows swap
        {kNone, kHalf, kNone, true, false},  // about y: columns swap
        {kNone, kNone, kHalf, true, true},   // about z: a half turn in the plane
        {kHalf, kHalf, kNone, true, true},
    };
    const int sizes[][2] = {{5, 3}, {6, 4}, {1, 1}, {1, 3}, {3, 1}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        const Frame src = noiseFrame(w, h, 12);
        for (const Case& c : cases) {
            for (double fill : {0, 1}) {
                // A half turn is its own inverse: pushing and pulling agree.
                for (double invert : {0, 1}) {
                    const Frame got =
                        render3d(w, h, src, flippo(c.f0, c.f1, c.f2, fill, 50, 50, invert));
                    const Frame want =
                        gathered(w, h, src, fill != 0, [&](int x, int y, int* sx, int* sy) {
                            *sx = c.mirrorX ? w - x : x;
                            *sy = c.mirrorY ? h - y : y;
                            return true;
                        });
                    EXPECT_EQ(got, want) << w << "x" << h << " case " << c.f0 << "/" << c.f1 << "/"
                                         << c.f2 << " fill " << fill << " invert " << invert;
                }
            }
        }
    }
}

// A quarter turn about z is not its own inverse, so pushing source pixels (Invertrot off)
// and pulling them (on) differ: with the phase 0.25 the source (x, y) lands on
// (y, n - x) on an n x n frame turned about its centre.
TEST(Flippo3D, QuarterTurnPushesOrPullsByInvertrot) {
    const int n = 6;
    const Frame src = noiseFrame(n, n, 13);
    const Frame pushed = render3d(n, n, src, flippo(kNone, kNone, kQuarter, 1, 50, 50, 0));
    EXPECT_EQ(pushed, gathered(n, n, src, true, [&](int x, int y, int* sx, int* sy) {
                  *sx = n - y;
                  *sy = x;
                  return y >= 1;
              }));
    const Frame pulled = render3d(n, n, src, flippo(kNone, kNone, kQuarter, 1, 50, 50, 1));
    EXPECT_EQ(pulled, gathered(n, n, src, true, [&](int x, int y, int* sx, int* sy) {
                  *sx = y;
                  *sy = n - x;
                  return x >= 1;
              }));
    // The other way round, pushing equals the first pull.
    EXPECT_EQ(render3d(n, n, src, flippo(kNone, kNone, kBackQuarter, 1, 50, 50, 0)),
              gathered(n, n, src, true, [&](int x, int y, int* sx, int* sy) {
                  *sx = y;
                  *sy = n - x;
                  return x >= 1;
              }));
}

// About a centre on the left edge, source columns 0 and 1 both land on column 0 (the
// position is truncated toward zero after adding 0.5) and the later one, column 1, wins.
TEST(Flippo3D, TruncationTowardZeroAndTheLastWriterWin) {
    const int w = 5, h = 4;
    const Frame src = noiseFrame(w, h, 14);
    const Frame got = render3d(w, h, src, flippo(kNone, kNone, kHalf, 1, 0, 50, 0));
    EXPECT_EQ(got, gathered(w, h, src, true, [&](int x, int y, int* sx, int* sy) {
                  *sx = 1;
                  *sy = h - y;
                  return x == 0 && y >= 1;
              }));
}

TEST(Flippo3D, PhaseIsShiftedAndWrappedOnceAndReported) {
    struct Case {
        double flip;
        double phase;
    };
    const Case cases[] = {
        {50, 0.02},  {98, 0.5},   {10, 0.62},    {0, 0.52}, {100, 0.52},
        {200, 0.52}, {300, 1.52}, {-100, -0.48}, {48, 1.0},  // 0.48f - 0.48 is just below 0; + 1
                                                             // rounds to 1
    };
    for (const Case& c : cases) {
        C3DFlippoFilter fx(3, 2);
        render(fx, noiseFrame(3, 2), flippo(c.flip, c.flip, c.flip, 0, 50, 50, 0));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(fx.block()->phase[i], c.phase, 1e-6) << "Flip " << c.flip;
            _tagEffectParamsInfo info;
            ASSERT_TRUE(describe(fx, i, &info));
            EXPECT_DOUBLE_EQ(info.defaultValue, fx.block()->phase[i] * 100.0);
        }
    }
}

// The host animates the turn through Flip2; each frame depends on its own parameters
// only, and the effect draws no random numbers while doing so.
TEST(Flippo3D, AnimatedFramesFollowTheirParametersUnderAFixedSeed) {
    const int n = 6;
    const Frame src = noiseFrame(n, n, 15);
    const double flips[] = {kNone, kQuarter, kHalf, kBackQuarter, kNone, kHalf, kHalf};
    morvane::seedRandom(1234);
    C3DFlippoFilter animated(n, n);
    std::vector<Frame> frames;
    for (double f : flips)
        frames.push_back(render(animated, src, flippo(kNone, kNone, f, 1, 50, 50, 0)));
    const int next = morvane::nextRandom();
    morvane::seedRandom(1234);
    EXPECT_EQ(next, morvane::nextRandom()) << "the generator was not drawn from";

    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i], render3d(n, n, src, flippo(kNone, kNone, flips[i], 1, 50, 50, 0)))
            << "frame " << i;
    }
    EXPECT_EQ(frames[0], src);
    EXPECT_NE(frames[1], frames[3]);
    EXPECT_EQ(frames[5], frames[6]);
    morvane::resetProcessStateForTests();
}

TEST(Flippo3D, GatherTakesMappedBlankOrRandomPixels) {
    const int count = 4;
    const Frame src = noiseFrame(count, 1, 16);
    const int map[count] = {3, 9, -1, 2};  // 9 lies outside the frame
    for (bool fill : {false, true}) {
        morvane::seedRandom(77);
        Frame dst(src.size(), kUnwritten);
        morvane::gatherFlippoMap(map, count, fill, src.data(), dst.data());
        morvane::seedRandom(77);
        const int drawn = morvane::nextRandom() % count;
        EXPECT_EQ(pixel(dst, count, 0, 0), pixel(src, count, 3, 0));
        EXPECT_EQ(pixel(dst, count, 1, 0), pixel(src, count, drawn, 0));
        EXPECT_EQ(pixel(dst, count, 2, 0), fill ? 0u : pixel(src, count, 2, 0));
        EXPECT_EQ(pixel(dst, count, 3, 0), pixel(src, count, 2, 0));
    }
    morvane::resetProcessStateForTests();
}

// The loops on each vector path: the plain one, and the wide ones where the processor has
// them. The baseline path runs the plain loops.
class Flippo3DLoops : public ::testing::TestWithParam<VectorPath> {
protected:
    void SetUp() override {
        if (!morvane::vectorPathAvailable(GetParam())) GTEST_SKIP() << "not on this processor";
    }
    void TearDown() override { morvane::resetProcessStateForTests(); }
};

// Every turn the catalogue animates through, mirrors and half turns (whose pixels move in
// runs), slight and steep turns, centres on the edges and far outside, NaN and infinities,
// pushed and pulled, with and without FillBlank, on frames round the vector width. One
// object renders every block in turn, so a frame that pulls follows one that pushed; each
// frame and its map equal those of a new object on the plain loops.
TEST_P(Flippo3DLoops, FramesAndMapsMatchThePlainLoops) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double turns[][5] = {
        // Flip0, Flip1, Flip2, Center0, Center1
        {kNone, kNone, kNone, 50, 50},
        {kNone, kNone, kHalf, 50, 50},
        {kNone, kNone, kHalf, 0, 50},
        {kNone, kNone, kHalf, 100, 100},
        {kHalf, kNone, kNone, 50, 50},
        {kNone, kHalf, kNone, 30, 70},
        {kNone, kNone, kQuarter, 50, 50},
        {kNone, kNone, kBackQuarter, 20, 0},
        {kNone, kNone, 97, 50, 50},
        {kNone, kNone, 60, 50, 50},
        {60, 70, 80, 50, 50},
        {kQuarter, kHalf, 60, 1e12, -1e12},
        {nan, kNone, kHalf, 50, nan},
        {inf, -inf, kHalf, inf, 50},
    };
    const int sizes[][2] = {{1, 1},  {3, 1},  {1, 3},  {7, 5}, {8, 8},
                            {17, 9}, {33, 7}, {64, 3}, {9, 20}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        const Frame src = noiseFrame(w, h, uint32_t(w * 31 + h));
        morvane::pinVectorPathForTests(GetParam());
        C3DFlippoFilter animated(w, h);
        for (const auto& t : turns) {
            for (const double fill : {0, 1}) {
                for (const double invert : {0, 1}) {
                    const _tagEffectParams p = flippo(t[0], t[1], t[2], fill, t[3], t[4], invert);
                    morvane::pinVectorPathForTests(GetParam());
                    const Frame got = render(animated, src, p);
                    // The spare entry past the frame is written by pushes only and never read.
                    const std::vector<int> map(animated.block()->map.get(),
                                               animated.block()->map.get() + w * h);
                    morvane::pinVectorPathForTests(VectorPath::Plain);
                    C3DFlippoFilter plain(w, h);
                    EXPECT_EQ(got, render(plain, src, p));
                    EXPECT_EQ(map, std::vector<int>(plain.block()->map.get(),
                                                    plain.block()->map.get() + w * h))
                        << "map";
                    if (HasFailure()) {
                        FAIL() << w << "x" << h << " turn " << t[0] << "/" << t[1] << "/" << t[2]
                               << " centre " << t[3] << "/" << t[4] << " fill " << fill
                               << " invert " << invert;
                    }
                }
            }
        }
    }
}

// The gather on maps of every kind of group it tells apart (indices running up, running
// down, blanks, scattered, mixed, and an index past the frame, which draws a random pixel)
// at every offset, against the gather written out pixel by pixel.
TEST_P(Flippo3DLoops, GatherMatchesThePixelByPixelGather) {
    morvane::pinVectorPathForTests(GetParam());
    for (const int count : {1, 7, 8, 9, 45, 64, 101}) {
        const Frame src = noiseFrame(count, 1, uint32_t(count));
        std::vector<int> map(count);
        uint32_t seed = uint32_t(count) * 2654435761u;
        for (int i = 0; i < count; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const int kind = int(seed >> 29) % 6;
            const int r = int((seed >> 8) % uint32_t(count));
            switch (i / 8 % 6) {
                case 0:
                    map[i] = i;
                    break;  // in place
                case 1:
                    map[i] = count - 1 - i;
                    break;  // mirrored
                case 2:
                    map[i] = -1;
                    break;  // blank
                case 3:
                    map[i] = r;
                    break;  // scattered
                case 4:
                    map[i] = kind == 0 ? -1 : (i + 3) % count;
                    break;  // mixed
                default:
                    map[i] = kind == 1 ? count + r : i;
                    break;  // past the frame
            }
        }
        for (const bool fill : {false, true}) {
            morvane::seedRandom(99);
            Frame got(src.size() + kCanary, kUnwritten);
            morvane::gatherFlippoMap(map.data(), count, fill, src.data(), got.data());
            morvane::seedRandom(99);
            Frame want(src.size() + kCanary, kUnwritten);
            for (int i = 0; i < count; ++i) {
                int m = map[i];
                if (m >= count) m = morvane::nextRandom() % count;
                uint32_t v = m >= 0 ? pixel(src, count, m, 0) : fill ? 0u : pixel(src, count, i, 0);
                std::memcpy(&want[4 * std::size_t(i)], &v, 4);
            }
            EXPECT_EQ(got, want) << count << " pixels, fill " << fill;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Flippo3DLoops,
                         ::testing::Values(VectorPath::Plain, VectorPath::Sse2, VectorPath::Avx2),
                         [](const ::testing::TestParamInfo<VectorPath>& i) {
                             return std::string(i.param == VectorPath::Plain  ? "Plain"
                                                : i.param == VectorPath::Sse2 ? "Sse2"
                                                                              : "Avx2");
                         });

TEST(Flippo3D, ExtremeValuesStayInsideTheFrame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const _tagEffectParams blocks[] = {
        flippo(kQuarter, kHalf, 60, 1, 1e12, -1e12, 0),
        flippo(kQuarter, kHalf, 60, 1, 1e12, -1e12, 1),
        flippo(inf, -inf, inf, inf, inf, -inf, inf),
        flippo(nan, nan, nan, nan, nan, nan, nan),
        flippo(1e300, -1e300, 1e30, 256, 1e40, 1e40, 257),
    };
    const int sizes[][2] = {{1, 1}, {1, 3}, {3, 1}, {7, 5}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        const Frame src = noiseFrame(w, h, 17);
        for (const _tagEffectParams& p : blocks) {
            const Frame got = render3d(w, h, src, p);
            // Every pixel is transparent black or some source pixel.
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const uint32_t v = pixel(got, w, x, y);
                    bool found = v == 0;
                    for (std::size_t k = 0; k < src.size() / 4 && !found; ++k) {
                        found =
                            pixel(src, w, static_cast<int>(k % w), static_cast<int>(k / w)) == v;
                    }
                    EXPECT_TRUE(found) << w << "x" << h << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(Flippo3D, OtherEffectIdsAndMissingInputsWriteNothing) {
    const int w = 5, h = 3;
    C3DFlippoFilter fx(w, h);
    Frame src = noiseFrame(w, h), dst(src.size(), kUnwritten);
    _tagEffectParams other = flippo(kNone, kNone, kHalf, 1, 50, 50, 0);
    other.effectId = 13;
    _tagEffectParams own = flippo(kNone, kNone, kHalf, 1, 50, 50, 0);
    fx.DoEffect(src.data(), dst.data(), &other);
    fx.DoEffect(nullptr, dst.data(), &own);
    fx.DoEffect(src.data(), nullptr, &own);
    fx.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_EQ(dst, Frame(src.size(), kUnwritten));
    EXPECT_FLOAT_EQ(fx.block()->phase[2], 0.02f);  // the presets stay
}

TEST(Flippo3D, DescribesSevenParametersReportingTheLastFrame) {
    C3DFlippoFilter fx(5, 3);
    const double preset = static_cast<double>(0.02f) * 100.0;
    const Described presets[] = {
        {L"Flip0", 0, 0, preset, 100}, {L"Flip1", 0, 0, preset, 100}, {L"Flip2", 0, 0, preset, 100},
        {L"FillBlank", 1, 0, 0, 1},    {L"Center0", 0, 0, 0, 100},    {L"Center1", 0, 0, 100, 100},
        {L"Invertrot", 1, 0, 0, 1},
    };
    expectDescriptions(fx, presets);

    render(fx, noiseFrame(5, 3), flippo(50, 10, 98, 1, 25, 75, 1));
    const auto shifted = [&](int i) { return static_cast<double>(fx.block()->phase[i]) * 100.0; };
    const Described after[] = {
        {L"Flip0", 0, 0, shifted(0), 100}, {L"Flip1", 0, 0, shifted(1), 100},
        {L"Flip2", 0, 0, shifted(2), 100}, {L"FillBlank", 1, 0, 1, 1},
        {L"Center0", 0, 0, 25, 100},       {L"Center1", 0, 0, 75, 100},
        {L"Invertrot", 1, 0, 1, 1},
    };
    expectDescriptions(fx, after);
    EXPECT_NEAR(shifted(0), 2, 1e-5);  // Flip 50 reports 2 after a frame
    EXPECT_NEAR(shifted(1), 62, 1e-5);
    EXPECT_NEAR(shifted(2), 50, 1e-5);

    // Without its block the effect describes nothing; its next frame makes a new one.
    fx.Uninit();
    EXPECT_EQ(fx.block(), nullptr);
    _tagEffectParamsInfo info;
    EXPECT_FALSE(describe(fx, 0, &info));
    const Frame src = noiseFrame(5, 3);
    EXPECT_EQ(render(fx, src, flippo(kNone, kNone, kNone, 0, 0, 100, 0)), src);
    ASSERT_NE(fx.block(), nullptr);
}

}  // namespace
