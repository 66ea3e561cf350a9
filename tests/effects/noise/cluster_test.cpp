// Nearest random centre: exact frames under a fixed seed against a direct model (every
// pixel against every competing centre), for both the vector and the plain frame loop; the
// number of competing centres; the distance itself.
#include <array>
#include <cmath>
#include <limits>
#include <set>

#include "effects/noise/Cluster.h"
#include "framework/random.h"
#include "framework/vector_path.h"
#include "support.h"

namespace morvane {
namespace {

using namespace noise;

struct ModelCentre {
    int x, y, c[3];
};

// Draws 40 centres as the effect does, then lets the centres k < num (at most 40) compete.
Frame modelCluster(const Frame& src, int w, int h, double num, double percent) {
    ModelCentre centres[40];
    for (ModelCentre& c : centres) {
        c.x = nextRandom() % w;
        c.y = nextRandom() % h;
        for (int& v : c.c) v = nextRandom() % 255;
    }
    const float dist = static_cast<float>(percent / 100.0);
    const float diag = std::sqrt(static_cast<float>(double(w) * w + double(h) * h));
    Frame out = src;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &out[at(w, x, y)];
            int winner = 0;
            float best = 0;
            for (int k = 0; k == 0 || (k < num && k < 40); ++k) {
                const ModelCentre& c = centres[k];
                const double dx = x - c.x, dy = y - c.y;
                const float spatial = std::sqrt(static_cast<float>(dx * dx + dy * dy)) / diag;
                const double d0 = p[0] - c.c[0], d1 = p[1] - c.c[1], d2 = p[2] - c.c[2];
                const float colour =
                    std::sqrt(static_cast<float>(d0 * d0 + d1 * d1 + d2 * d2)) / 441.67294f;
                const float d =
                    std::sqrt(dist * (spatial * spatial) + (1.0f - dist) * (colour * colour));
                if (k == 0 || d < best) {
                    best = d;
                    winner = k;
                }
            }
            for (int i = 0; i < 3; ++i) p[i] = static_cast<unsigned char>(centres[winner].c[i]);
        }
    }
    return out;
}

Frame smoothFrame(int w, int h, int phase) {
    Frame f(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = at(w, x, y);
            f[i] = static_cast<unsigned char>(x * 255 / w);
            f[i + 1] = static_cast<unsigned char>(y * 255 / h);
            f[i + 2] = static_cast<unsigned char>((x + y) * 40 * phase);
            f[i + 3] = static_cast<unsigned char>(x + y);
        }
    return f;
}

Frame flatFrame(int w, int h, std::array<unsigned char, 4> p) {
    Frame f(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < f.size(); ++i) f[i] = p[i % 4];
    return f;
}

class Cluster : public FreshState, public ::testing::WithParamInterface<VectorPath> {};

TEST_P(Cluster, SeededFramesFollowTheModel) {
    if (!vectorPathAvailable(GetParam())) GTEST_SKIP() << "loop not available here";
    pinVectorPathForTests(GetParam());
    struct Case {
        Size size;
        double num, dist;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {{7, 5}, 20, 10},
        {{17, 9}, 40, 100},
        {{33, 3}, 1, 0},
        {{13, 11}, 20.5, 50},
        {{9, 9}, 41, 10},
        {{6, 14}, 100, 30},
        {{5, 5}, inf, 10},
        {{1, 1}, 20, 10},
        {{1, 3}, 3, 90},
        {{3, 1}, 3, 90},
        {{10, 4}, 7, 250},
        {{10, 4}, 7, -50},
        {{45, 6}, 20, 10},
        {{64, 5}, 40, 35},
        {{80, 12}, 40, 10},
        {{80, 12}, 40, 90},
        {{80, 12}, 40, 100},
        {{80, 12}, 40, 0},
        // Frames where many pixels lie about as near to two centres (the one-colour frame
        // most of all), at the edges of the range the integer ranking covers.
        {{160, 90}, 40, 10},
        {{131, 47}, 20, 0},
        {{97, 61}, 40, 98},
        {{97, 61}, 40, 98.5},
        {{250, 4}, 7, 55},
        {{33, 70}, 40, 0.5},
        {{62, 61}, 40, 10},
        {{51, 66}, 40, 90},
        {{56, 60}, 40, 0.5},
    };
    for (const Case& c : cases) {
        const int w = c.size.w, h = c.size.h;
        CCluster fx(w, h);
        std::vector<Frame> srcs, got;
        seedRandom(9);
        for (int f = 0; f < 4; ++f) {
            // Noise, smooth frames where neighbouring pixels lose to the same centres, and
            // one colour, where only the positions tell the centres apart.
            srcs.push_back(
                f == 0 ? noiseFrame(w, h, 20)
                       : (f < 3 ? smoothFrame(w, h, f) : flatFrame(w, h, {90, 200, 17, 5})));
            got.push_back(render(fx, srcs.back(), block(22, {c.num, c.dist})));
        }
        seedRandom(9);
        for (int f = 0; f < 4; ++f) {
            EXPECT_EQ(got[f], modelCluster(srcs[f], w, h, c.num, c.dist))
                << w << "x" << h << " num " << c.num << " dist " << c.dist << " frame " << f;
        }
    }
}

// One object over frames whose Num and Dist change (more centres and fewer, Dist inside
// and outside the integer ranking's range): each frame as the model gives it.
TEST_P(Cluster, ParametersChangingBetweenFramesGiveEachFrameItsOwn) {
    if (!vectorPathAvailable(GetParam())) GTEST_SKIP() << "loop not available here";
    pinVectorPathForTests(GetParam());
    const int w = 45, h = 31;
    const double values[][2] = {{40, 10}, {3, 10}, {20, 99}, {40, 0}, {1, 50}, {25, -20}, {40, 10}};
    CCluster fx(w, h);
    std::vector<Frame> got;
    seedRandom(4);
    for (const auto& v : values)
        got.push_back(render(fx, noiseFrame(w, h, 8), block(22, {v[0], v[1]})));
    seedRandom(4);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], modelCluster(noiseFrame(w, h, 8), w, h, values[i][0], values[i][1]))
            << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(FrameLoops, Cluster,
                         ::testing::Values(VectorPath::Plain, VectorPath::Sse2, VectorPath::Avx2),
                         [](const ::testing::TestParamInfo<VectorPath>& i) {
                             return i.param == VectorPath::Plain  ? "Plain"
                                    : i.param == VectorPath::Sse2 ? "Sse2"
                                                                  : "Avx2";
                         });

using ClusterCentres = FreshState;

TEST_F(ClusterCentres, NoCentresMeansCentreZeroEverywhere) {
    const int w = 11, h = 7;
    const Frame src = noiseFrame(w, h, 5);
    CCluster fx(w, h);
    for (double num : {0.0, -3.0, std::nan("")}) {
        seedRandom(77);
        const Frame out = render(fx, src, block(22, {num, 10}));
        seedRandom(77);
        nextRandom();
        nextRandom();
        const int c0 = nextRandom() % 255, c1 = nextRandom() % 255, c2 = nextRandom() % 255;
        for (size_t i = 0; i < out.size(); i += 4) {
            ASSERT_EQ(out[i], c0) << num;
            ASSERT_EQ(out[i + 1], c1);
            ASSERT_EQ(out[i + 2], c2);
            ASSERT_EQ(out[i + 3], src[i + 3]) << "alpha is the source's";
        }
    }
}

TEST_F(ClusterCentres, CountIsTheCeilingWithinOneToForty) {
    const struct {
        double num;
        int count;
    } cases[] = {{20, 20},    {20.5, 21},
                 {0.1, 1},    {0, 1},
                 {-1, 1},     {39.01, 40},
                 {40, 40},    {40.5, 40},
                 {1e300, 40}, {std::numeric_limits<double>::infinity(), 40}};
    for (const auto& c : cases) EXPECT_EQ(CCluster::centreCount(c.num), c.count) << c.num;

    // On a large frame 20.5 uses at most 21 colours, none above 254.
    const int w = 64, h = 48;
    CCluster fx(w, h);
    const Frame out = render(fx, noiseFrame(w, h, 2), block(22, {20.5, 10}));
    std::set<uint32_t> colours;
    for (size_t i = 0; i < out.size(); i += 4) {
        EXPECT_LE(std::max({out[i], out[i + 1], out[i + 2]}), 254);
        colours.insert(out[i] | out[i + 1] << 8 | out[i + 2] << 16);
    }
    EXPECT_LE(colours.size(), 21u);
    EXPECT_GT(colours.size(), 5u);
}

TEST_F(ClusterCentres, WideFramesKeepExactSpatialDistances) {
    // A side beyond 46340 squares past 32 bits: the plain loop takes over, in 64 bits.
    const int w = 46400, h = 1;
    const Frame src = noiseFrame(w, h, 6);
    CCluster fx(w, h);
    seedRandom(3);
    const Frame out = render(fx, src, block(22, {8, 60}));
    seedRandom(3);
    EXPECT_EQ(out, modelCluster(src, w, h, 8, 60));
}

TEST_F(ClusterCentres, DistanceMixesPositionAndColour) {
    // 3 x 4 frame: diagonal 5. Position only, colour only, and the mix of the two halves.
    EXPECT_EQ(CCluster::FindDist(9, 9, 9, 0, 0, 9, 9, 9, 3, 4, 5.0f, 1.0f), 1.0f);
    EXPECT_EQ(CCluster::FindDist(1, 2, 3, 2, 2, 1, 2, 3, 2, 2, 5.0f, 0.3f), 0.0f);
    const float white = CCluster::FindDist(255, 255, 255, 1, 1, 0, 0, 0, 3, 4, 5.0f, 0.0f);
    EXPECT_NEAR(white, 1.0f, 1e-6f);
    const float mixed = CCluster::FindDist(255, 255, 255, 0, 0, 0, 0, 0, 3, 4, 5.0f, 0.5f);
    EXPECT_NEAR(mixed, std::sqrt(0.5f + 0.5f * white * white), 1e-6f);
}

TEST_F(ClusterCentres, WritesNothingWithoutAFrameOrBlock) {
    CCluster fx(4, 4);
    Frame src = noiseFrame(4, 4, 2), dst(src.size(), kUnwritten);
    fx.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_EQ(dst, Frame(src.size(), kUnwritten));
    _tagEffectParams p = block(22, {5, 10});
    fx.DoEffect(nullptr, dst.data(), &p);
    fx.DoEffect(src.data(), nullptr, &p);
    EXPECT_EQ(fx.num(), 20.0);
}

}  // namespace
}  // namespace morvane
