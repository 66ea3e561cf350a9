// The corner pin (65) and the defish effect (66): their frames against closed forms, the
// corner-pin geometry routines, the fisheye radius functions and maps, tiny frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "effects/lens/DefishFilter.h"
#include "effects/lens/OrnerFilter.h"
#include "framework/vector_path.h"
#include "framework/zeroed_buffer.h"
#include "morvane/geometry.h"
#include "support/effect_test_support.h"

namespace {

using effecttest::pixel;
using effecttest::randomFrame;
using morvane::CDefishFilter;
using morvane::COrnerFilter;

template <class Effect>
std::vector<unsigned char> render(int w, int h, const std::vector<unsigned char>& src,
                                  int frames = 1) {
    Effect fx(w, h);
    std::vector<unsigned char> dst(src.size(), 0x5A), in = src;
    _tagEffectParams params = {};
    for (int i = 0; i < frames; ++i) fx.DoEffect(in.data(), dst.data(), &params);
    return dst;
}

TEST(CornerPin, PresetShowsAMirroredTriangleOnOpaqueBlack) {
    const int w = 40, h = 30;
    const std::vector<unsigned char> src = randomFrame(w, h, 1);
    // Two frames: the map built on the first is reused unchanged.
    const std::vector<unsigned char> dst = render<COrnerFilter>(w, h, src, 2);

    // The preset corners in pixels, at pixel centres: p1 = p2 on top, p3 bottom-left,
    // p4 bottom-right. P(u, v) = p1 + v (p4 - p1) + u v (p3 - p4) inverts in closed form.
    auto corner = [](int size, float f) {
        return static_cast<double>(static_cast<float>(size * (f - 0.333333) / 0.333333) + 0.5f);
    };
    const double p1x = corner(w, 0.3f), p1y = corner(h, 0.3f);
    const double p3x = corner(w, 0.3f), p4x = corner(w, 0.6f), p4y = corner(h, 0.6f);
    int inside = 0, checked = 0;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const double px = i + 0.5, py = j + 0.5;
            const double v = (py - p1y) / (p4y - p1y);
            const double u = (px - p1x - v * (p4x - p1x)) / (v * (p3x - p4x));
            const double margin = 1e-6;
            const bool in = u > margin && u < 1 - margin && v > margin && v < 1 - margin;
            const bool out = !(u > -margin && u < 1 + margin && v > -margin && v < 1 + margin);
            const uint32_t got = pixel(dst, w, i, j);
            if (out) {
                EXPECT_EQ(got, 0xFF000000u) << i << ", " << j;
                ++checked;
            } else if (in) {
                ++inside;
                const double sx = u * (w - 1), sy = v * (h - 1);
                if (std::fabs(sx - std::floor(sx) - 0.5) < 1e-3 ||
                    std::fabs(sy - std::floor(sy) - 0.5) < 1e-3) {
                    continue;  // a rounding tie: too close to call
                }
                const uint32_t want = pixel(src, w, static_cast<int>(std::lround(sx)),
                                            static_cast<int>(std::lround(sy)));
                EXPECT_EQ(got, want) << i << ", " << j << " u " << u << " v " << v;
                ++checked;
            }
        }
    }
    EXPECT_GT(inside, 380);
    EXPECT_LT(inside, 450);
    EXPECT_GT(checked, w * h - 40);
    // The triangle hangs from the top-left: its bottom row spans the left, the right
    // bottom corner is background.
    EXPECT_NE(pixel(dst, w, 2, 23), 0xFF000000u);
    EXPECT_EQ(pixel(dst, w, w - 1, h - 1), 0xFF000000u);
    EXPECT_EQ(pixel(dst, w, w - 3, 5), 0xFF000000u);
}

TEST(CornerPin, DegenerateShapesLeaveTheMapAlone) {
    const int w = 6, h = 5;
    struct Case {
        const char* name;
        tocka2 c[4];
        bool written;
    };
    const Case cases[] = {
        {"p1 equals p3", {{0, 0}, {5, 0}, {0, 0}, {0, 4}}, false},
        {"p2 equals p4", {{0, 0}, {5, 0}, {5, 4}, {5, 0}}, false},
        {"two collapsed sides", {{1, 1}, {1, 1}, {4, 4}, {4, 4}}, false},
        {"one collapsed side", {{1, 1}, {1, 1}, {0, 4}, {5, 4}}, true},
        {"plain", {{0, 0}, {5, 0}, {5, 4}, {0, 4}}, true},
    };
    for (const Case& c : cases) {
        for (bool withNots : {true, false}) {
            std::vector<float> map(2 * w * h, 7.0f);
            tocka2 corners[4] = {c.c[0], c.c[1], c.c[2], c.c[3]};
            int nots[4] = {9, 9, 9, 9};
            EXPECT_EQ(
                geom4c_b(w, h, w, h, corners, 0, 0.5f, 0.5f, map.data(), withNots ? nots : nullptr),
                0);
            // The caller's corners move to pixel centres either way.
            EXPECT_EQ(corners[0].x, c.c[0].x + 0.5f);
            bool untouched = true;
            for (float v : map) untouched = untouched && v == 7.0f;
            EXPECT_EQ(!untouched, c.written) << c.name;
        }
    }
}

TEST(CornerPin, QuadrilateralAtTheFrameCornersIsNearlyTheIdentity) {
    const int w = 9, h = 7;
    struct Case {
        tocka2 c[4];
        bool mirrored;
    };
    const Case cases[] = {
        {{{0, 0}, {w, 0}, {w, h}, {0, h}}, false},
        {{{w, 0}, {0, 0}, {0, h}, {w, h}}, true},
    };
    for (const Case& c : cases) {
        for (int stretch : {0, 1}) {
            std::vector<float> map(2 * w * h);
            tocka2 corners[4] = {c.c[0], c.c[1], c.c[2], c.c[3]};
            // Factors of 0.5 make the stretch nearly the identity (k = 5e-5, its float
            // normaliser good to about 1e-3).
            const double tolerance = stretch ? 2e-2 : 1e-4;
            cetverokotnik4(w, h, w, h, corners, stretch, 0.5f, 0.5f, map.data());
            for (int j = 0; j < h; ++j) {
                for (int i = 0; i < w; ++i) {
                    double u = (i + 0.5) / w;
                    if (c.mirrored) u = 1 - u;
                    const double v = (j + 0.5) / h;
                    EXPECT_NEAR(map[2 * (j * w + i)], u * (w - 1), tolerance) << i << ", " << j;
                    EXPECT_NEAR(map[2 * (j * w + i) + 1], v * (h - 1), tolerance) << i << ", " << j;
                }
            }
        }
    }
}

// The corner map's vector rows against its pixel loop, bit for bit: the preset, squares and
// parallelograms (the linear root), nearly parallel sides, crossing and concave shapes, a
// collapsed side, corners near the float limit (their divisors narrow to FLT_MAX) and an
// infinite one, on odd widths, with and without the stretch.
TEST(CornerPin, MapRowsMatchThePixelLoopOnEveryPath) {
    const float big = 3.0e38f, inf = std::numeric_limits<float>::infinity();
    const float fmax = std::numeric_limits<float>::max();
    const tocka2 quads[][4] = {
        {{-4, -3}, {-4, -3}, {-4, 24}, {32, 24}},  // the preset's shape on 40 x 30
        {{0, 0}, {37, 0}, {37, 11}, {0, 11}},
        {{3, 1}, {30, 4}, {35, 12}, {8, 9}},
        {{3, 1}, {30, 4.01f}, {35, 12}, {8, 9}},
        {{0, 0}, {37, 11}, {37, 0}, {0, 11}},
        {{0, 0}, {37, 0}, {5, 3}, {0, 11}},
        {{20, -9}, {-15, 2}, {41, 30}, {2, 17}},
        {{-big, 0}, {big, 0}, {big, 5}, {-big, 5}},
        {{0, -big}, {3, big}, {30, 1}, {2, big}},
        {{0, 0}, {inf, 0}, {30, 9}, {0, 9}},
        // Divisors beyond the float range (2 FLT_MAX against FLT_MAX).
        {{-fmax, 0}, {fmax, fmax}, {fmax, fmax}, {-fmax, 0}},
    };
    const int widths[] = {1, 3, 7, 33, 64};
    for (const auto& quad : quads) {
        for (int w : widths) {
            const int h = 11;
            for (int stretch : {0, 1}) {
                std::vector<float> plain(2 * w * h, 7.0f), lanes(2 * w * h, 7.0f);
                for (const auto path : {morvane::VectorPath::Plain, morvane::VectorPath::Avx2}) {
                    if (!morvane::vectorPathAvailable(path)) continue;
                    morvane::pinVectorPathForTests(path);
                    tocka2 corners[4] = {quad[0], quad[1], quad[2], quad[3]};
                    std::vector<float>& map = path == morvane::VectorPath::Plain ? plain : lanes;
                    cetverokotnik4(40, 30, w, h, corners, stretch, 0.7f, 0.2f, map.data());
                }
                morvane::unpinVectorPathForTests();
                if (!morvane::vectorPathAvailable(morvane::VectorPath::Avx2)) continue;
                ASSERT_EQ(std::memcmp(plain.data(), lanes.data(), plain.size() * sizeof(float)), 0)
                    << "width " << w << " stretch " << stretch << " corners " << quad[0].x << ","
                    << quad[0].y << " " << quad[1].x << "," << quad[1].y;
            }
        }
    }
}

TEST(CornerPin, LinesIntersectionsAndDistances) {
    struct Case {
        tocka2 a, b;
        int type;
    };
    const Case cases[] = {
        {{1, 1}, {1, 1}, -10}, {{2, 0}, {2, 5}, 1}, {{-3, 0}, {-3, 5}, 1}, {{0, 4}, {7, 4}, 2},
        {{0, -4}, {7, -4}, 2}, {{0, 0}, {3, 4}, 0}, {{1, 0}, {0, 1}, 0},   {{-5, 2}, {9, -1}, 0},
    };
    for (const Case& c : cases) {
        premica2 l;
        std::memset(&l, 0x7F, sizeof l);
        const premica2 before = l;
        ASSERT_EQ(premica2d(c.a, c.b, &l), c.type);
        if (c.type == -10) {
            EXPECT_EQ(std::memcmp(&l, &before, sizeof l), 0);
            continue;
        }
        // Through both points, unit normal, nc <= 0, and the distance agrees with it.
        for (tocka2 p : {c.a, c.b}) {
            EXPECT_NEAR(l.a * p.x + l.b * p.y + l.c, 0.0, 1e-9);
            EXPECT_NEAR(razd_t_p(p, l), 0.0, 1e-6);
        }
        EXPECT_NEAR(l.na * l.na + l.nb * l.nb, 1.0, 1e-6);
        EXPECT_LE(l.nc, 0.0);
        const tocka2 origin = {0, 0};
        EXPECT_NEAR(razd_t_p(origin, l), l.nc, 1e-6);
    }
    premica2 l1, l2;
    premica2d({1, 1}, {1, 1}, &l1);
    premica2d({0, 1}, {1, 0}, &l1);  // x + y = 1
    EXPECT_NEAR(razd_t_p({1, 1}, l1), std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(razd_t_p({0, 0}, l1), -std::sqrt(0.5), 1e-6);

    tocka2 hit = {-7, -7};
    premica2d({2, 0}, {2, 5}, &l1);
    premica2d({0, 3}, {4, 3}, &l2);
    ASSERT_EQ(presecisce2(l1, l2, &hit), 0);
    EXPECT_FLOAT_EQ(hit.x, 2.0f);
    EXPECT_FLOAT_EQ(hit.y, 3.0f);
    premica2d({0, 0}, {1, 2}, &l1);
    premica2d({5, 0}, {6, 2}, &l2);
    hit = {-7, -7};
    EXPECT_EQ(presecisce2(l1, l2, &hit), -1);
    EXPECT_EQ(hit.x, -7.0f);
}

TEST(CornerPin, TrianglePencilsMeasureAlongTheirSides) {
    // u: where the line from the pixel centre to t1 meets side l1 (p1-p2, y = 0), or l2
    // (p3-p4, y = 10) when the first side is marked collapsed; v: from t2 onto l3 (p2-p3,
    // x = 10). Fractions of the way along each side.
    const int w = 10, h = 10;
    tocka2 corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    premica2 l1, l2, l3, l4;
    premica2d(corners[0], corners[1], &l1);
    premica2d(corners[2], corners[3], &l2);
    premica2d(corners[1], corners[2], &l3);
    premica2d(corners[0], corners[3], &l4);
    const tocka2 t1 = {5, 20}, t2 = {-20, 5};
    for (int type1 : {0, -10}) {
        std::vector<float> map(2 * w * h, 7.0f);
        trikotnik1(w, h, w, h, corners, t1, t2, l1, l2, l3, l4, type1, 0, 0, 0.5f, 0.5f,
                   map.data());
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                const double px = i + 0.5, py = j + 0.5;
                const double sideY = type1 == -10 ? 10.0 : 0.0;
                const double hitX = 5 + (px - 5) * (20 - sideY) / (20 - py);
                const double u = type1 == -10 ? (hitX - 10) / -10 : hitX / 10;
                const double v = (5 + (py - 5) * 30 / (px + 20)) / 10;
                const bool in = u >= 0 && u <= 1 && v >= 0 && v <= 1;
                EXPECT_NEAR(map[2 * (j * w + i)], in ? u * (w - 1) : -1.0, 1e-4) << i << ", " << j;
                EXPECT_NEAR(map[2 * (j * w + i) + 1], in ? v * (h - 1) : -1.0, 1e-4)
                    << i << ", " << j;
            }
        }
    }
}

TEST(Defish, PresetMapIsNearlyTheIdentityInsideABackgroundRing) {
    const int w = 64, h = 48;
    std::vector<float> map(2 * w * h + 2, 0.0f);
    defish_param p = CDefishFilter(w, h).param();
    p.map = map.data();
    make_map(p);
    int ring = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float mx = map[2 * (y * w + x)], my = map[2 * (y * w + x) + 1];
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (border) {
                EXPECT_EQ(mx, -1.0f) << x << ", " << y;
                EXPECT_EQ(my, -1.0f) << x << ", " << y;
                ++ring;
                continue;
            }
            EXPECT_NEAR(mx, x, 0.05) << x << ", " << y;
            EXPECT_NEAR(my, y, 0.05) << x << ", " << y;
        }
    }
    EXPECT_EQ(ring, 2 * w + 2 * h - 4);
    EXPECT_EQ(map[2 * (h / 2 * w + w / 2)], w / 2);
    EXPECT_EQ(map[2 * (h / 2 * w + w / 2) + 1], h / 2);

    const std::vector<unsigned char> src = randomFrame(w, h, 2);
    const std::vector<unsigned char> dst = render<CDefishFilter>(w, h, src, 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                EXPECT_EQ(pixel(dst, w, x, y), 0u) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(pixel(dst, w, w / 2, h / 2), pixel(src, w, w / 2, h / 2));
}

TEST(Defish, EveryWrittenPairHasBothBilinearNeighbours) {
    // Every direction, type and scaling mode, and the fisheye map shifted by offsets: a
    // pair that is written lies strictly inside the source, as stored in float.
    const int w = 31, h = 20;
    std::vector<float> map(2 * w * h);
    auto check = [&](const char* what) {
        int written = 0;
        for (int i = 0; i < w * h; ++i) {
            const float x = map[2 * i], y = map[2 * i + 1];
            if (x == -1.0f && y == -1.0f) continue;
            ++written;
            EXPECT_TRUE(x > 0 && x < w - 1 && y > 0 && y < h - 1) << what << " " << x << ", " << y;
        }
        return written;
    };
    for (int direction : {0, 1}) {
        for (int type = 0; type < 4; ++type) {
            for (int scaling = 0; scaling < 4; ++scaling) {
                defish_param p = CDefishFilter(w, h).param();
                p.direction = direction;
                p.type = type;
                p.scaling = scaling;
                p.manualScale = 1.3f;
                p.map = map.data();
                make_map(p);
                check("make_map");
            }
        }
    }
    for (float dx : {0.0f, 3.0f, -2.5f}) {
        fishmap(w, h, w, h, 2, 20.0f, 1.0f, 2.0f, 2.0f, dx, 1.5f, map.data());
        EXPECT_GT(check("fishmap"), w * h / 2);
    }
}

// The maps share each source radius between a pixel and its mirror images about the centre;
// without memory for that, every pixel works its radius out. Both give the same floats, for
// both directions, every type and scaling, on odd and even sizes (where some pixels have no
// mirror).
TEST(Defish, SharedRadiiGiveTheMapOfThePixelLoop) {
    const int sizes[][2] = {{1, 1}, {2, 3}, {31, 20}, {64, 48}, {65, 49}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        for (int direction : {0, 1}) {
            for (int type = 0; type < 4; ++type) {
                for (int scaling = 0; scaling < 4; ++scaling) {
                    std::vector<float> shared(2 * w * h, 7.0f), alone(2 * w * h, 7.0f);
                    defish_param p = CDefishFilter(w, h).param();
                    p.direction = direction;
                    p.type = type;
                    p.scaling = scaling;
                    p.manualScale = 1.3f;
                    p.map = shared.data();
                    make_map(p);
                    morvane::zeroedAllocationFailuresForTests() = 2;
                    p.map = alone.data();
                    make_map(p);
                    morvane::zeroedAllocationFailuresForTests() = 0;
                    ASSERT_EQ(
                        std::memcmp(shared.data(), alone.data(), shared.size() * sizeof(float)), 0)
                        << w << "x" << h << " direction " << direction << " type " << type
                        << " scaling " << scaling;
                }
            }
        }
    }
}

TEST(Defish, RadiusFunctionsInvertEachOther) {
    for (int type = 0; type < 4; ++type) {
        for (float f : {1.0f, 20.0f}) {
            for (float r : {0.01f, 0.2f, 0.45f}) {
                const float there = fish(type, r * f, f);
                EXPECT_NEAR(defish(type, there, f, 1.0f), r * f, 1e-5 * f) << type << " " << r;
            }
        }
    }
    EXPECT_EQ(fish(1, 2.0f, 1.0f), -1.0f);  // beyond the orthographic limit r = f
    EXPECT_EQ(fish(2, 2.5f, 1.0f), -1.0f);  // beyond the equal-area limit r = 2f
    EXPECT_EQ(fish(4, 0.5f, 1.0f), -1.0f);
    EXPECT_EQ(fish(-1, 0.5f, 1.0f), -1.0f);
}

TEST(Defish, InterpolatorSelector) {
    const interp_func want[] = {interpNN_b32,  interpBL_b32,  interpBC_b32,  interpBC2_b32,
                                interpSP4_b32, interpSP6_b32, interpSC16_b32};
    defish_param p = CDefishFilter(4, 4).param();
    EXPECT_EQ(p.intp, interpBL_b32);
    for (int i = -1; i <= 7; ++i) {
        p.interpolator = i;
        EXPECT_EQ(CDefishFilter::set_intp(p), i >= 0 && i < 7 ? want[i] : nullptr) << i;
    }
}

// The defish map needs 0 < x < w - 1 and 0 < y < h - 1; the corner pin maps every pixel of
// a one-column frame to x = 0, which remap32 treats as outside. (In one-row frames the
// pin's float corners leave a sliver of the first column inside.)
TEST(RemapEffects, TinyFramesAreAllBackground) {
    const int sizes[][2] = {{1, 1}, {1, 5}, {5, 1}, {8, 1}};
    for (const auto& s : sizes) {
        const int w = s[0], h = s[1];
        const std::vector<unsigned char> src = randomFrame(w, h, 3);
        const std::vector<unsigned char> pin = render<COrnerFilter>(w, h, src);
        const std::vector<unsigned char> defished = render<CDefishFilter>(w, h, src);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (w == 1) {
                    EXPECT_EQ(pixel(pin, w, x, y), 0xFF000000u) << w << "x" << h;
                }
                EXPECT_EQ(pixel(defished, w, x, y), 0u) << w << "x" << h;
            }
        }
    }
}

}  // namespace
