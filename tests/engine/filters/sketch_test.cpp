// Sketch, wash, comic, vignette, kaleidoscope and decolouring filters: pixel-exact
// references on padded frames, the geometric properties of the kaleidoscope and the
// vignette's radii, and the answers for bad arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/filters/sketch.h"
#include "support/engine_frame.h"
#include "morvane/tonetables.h"
#include "framework/vector_path.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

class EngineSketch : public ::testing::Test {
protected:
    void TearDown() override { morvane::failEngineAllocationsForTests(0); }
};

int greyOf(const Px& p) { return (p.b + 2 * p.g + p.r) >> 2; }

// Runs engine id on a copy of f through the engine's entry point.
Frame run(int id, const Frame& f, int* status = nullptr) {
    Frame out = f;
    Instance inst(id);
    const int s = ExcuteAmEffect(inst.get(), out.image(), nullptr);
    if (status != nullptr) *status = s;
    return out;
}

// Literal shadow sketch: grey picture, 3 × 3 maximum, left neighbour over the maximum.
Frame shadowReference(const Frame& f) {
    Frame out = f;
    const int w = f.width(), h = f.height();
    auto g = [&](int x, int y) { return greyOf(f.at(x, y)); };
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            int m = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) m = std::max(m, g(x + i, y + j));
            const int l = g(x - 1, y);
            const int d = m == 0 ? 0 : (1 << 24) / (m + 8);
            const int s = std::min((d * l) >> 16, 255);
            const int v = s < 129 ? (s * l) >> 7 : 255 - (((255 - l) * (255 - s)) >> 7);
            Px p = f.at(x, y);
            p.b = p.g = p.r = static_cast<uint8_t>(v);
            out.set(x, y, p);
        }
    return out;
}

int washCurve(int i) { return i < 110 ? 2 * i : (i < 123 ? 2 * i + 10 : 255); }

Frame washReference(const Frame& f) {
    Frame out = f;
    const int w = f.width(), h = f.height();
    auto g = [&](int x, int y) { return greyOf(f.at(x, y)); };
    auto a = [](int v) { return std::min(std::abs(v), 255); };
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const int gx = (g(x + 1, y - 1) + 2 * g(x + 1, y) + g(x + 1, y + 1)) -
                           (g(x - 1, y - 1) + 2 * g(x - 1, y) + g(x - 1, y + 1));
            const int gy = (g(x - 1, y + 1) + 2 * g(x, y + 1) + g(x + 1, y + 1)) -
                           (g(x - 1, y - 1) + 2 * g(x, y - 1) + g(x + 1, y - 1));
            const int e =
                255 -
                a(static_cast<int>(std::sqrt(static_cast<float>(a(gx) * a(gx) + a(gy) * a(gy)))));
            Px p = f.at(x, y);
            p.b = static_cast<uint8_t>((washCurve(p.b) * e + 255) >> 8);
            p.g = static_cast<uint8_t>((washCurve(p.g) * e + 255) >> 8);
            p.r = static_cast<uint8_t>((washCurve(p.r) * e + 255) >> 8);
            out.set(x, y, p);
        }
    return out;
}

Frame comicReference(const Frame& f) {
    Frame out = f;
    const int w = f.width(), h = f.height();
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            Px p = f.at(x, y);
            uint8_t* ch[3] = {&p.b, &p.g, &p.r};
            for (int c = 0; c < 3; ++c) {
                int around = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i) {
                        if (i == 0 && j == 0) continue;
                        const Px q = f.at(x + i, y + j);
                        around += c == 0 ? q.b : (c == 1 ? q.g : q.r);
                    }
                const Px o = f.at(x, y);
                const int centre = c == 0 ? o.b : (c == 1 ? o.g : o.r);
                const int v = std::clamp(9 * centre - around, 0, 255);
                *ch[c] =
                    static_cast<uint8_t>(g_FuncMap_ExposureforComic[g_FuncMap_DarkforComic[v]]);
            }
            out.set(x, y, p);
        }
    return out;
}

// Literal pencil sketch with the dispatcher's corner preset (the box lies inside the
// frames used here).
Frame pencilReference(const Frame& f) {
    Frame out = f;
    const int w = f.width(), h = f.height();
    const int cx[4] = {25, 35, 85, 65}, cy[4] = {25, 75, 55, 10};
    const double s = std::sin(245.0), c = std::cos(245.0);
    int px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        const int xi = cx[i] * w / 100, yi = cy[i] * h / 100;
        px[i] = static_cast<int>(xi * c + yi * s);
        py[i] = static_cast<int>(yi * c - xi * s);
    }
    const int xMin = std::min(px[0], px[1]), xMax = std::max(px[2], px[3]);
    const int yMin = std::min(py[0], py[3]), yMax = std::max(py[1], py[2]);
    EXPECT_GE(xMin, 0);
    EXPECT_GE(yMin, 0);
    EXPECT_LE(xMax, w);
    EXPECT_LE(yMax, h);
    auto g = [&](int x, int y) { return greyOf(f.at(x, y)); };
    for (int y = yMin + 1; y < yMax - 1; ++y)
        for (int x = xMin + 1; x < xMax - 1; ++x) {
            int m = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) m = std::max(m, g(x + i, y + j));
            const int v = std::min((g(x - 1, y) * ((1 << 24) / (m + 8))) >> 16, 255);
            Px p = f.at(x, y);
            p.b = p.g = p.r = static_cast<uint8_t>(v);
            out.set(x, y, p);
        }
    auto inTri = [](long x, long y, int a, int b, int cc, const int* X, const int* Y) {
        const long c1 = (x - X[a]) * (y - Y[b]) - (x - X[b]) * (y - Y[a]);
        const long c2 = (x - X[b]) * (y - Y[cc]) - (x - X[cc]) * (y - Y[b]);
        const long c3 = (x - X[cc]) * (y - Y[a]) - (x - X[a]) * (y - Y[cc]);
        return (c1 < 0 && c2 < 0 && c3 < 0) || (c1 >= 0 && c2 >= 0 && c3 >= 0);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!inTri(x, y, 0, 1, 2, px, py) && !inTri(x, y, 0, 2, 3, px, py)) {
                Px p = f.at(x, y);
                p.a = out.at(x, y).a;
                out.set(x, y, p);
            }
    return out;
}

TEST_F(EngineSketch, NeighbourhoodFiltersMatchLiteralReferences) {
    struct Case {
        int id;
        Frame (*reference)(const Frame&);
    } cases[] = {
        {83, shadowReference}, {84, washReference}, {85, comicReference}, {66, pencilReference}};
    for (const Case& c : cases)
        for (auto size : {std::pair<int, int>{17, 9}, {64, 48}, {33, 40}}) {
            Frame f(size.first, size.second);
            f.fillPattern(static_cast<uint32_t>(c.id + size.first));
            int status = 1;
            const Frame got = run(c.id, f, &status);
            EXPECT_EQ(status, 0) << c.id;
            EXPECT_EQ(got.bytes(), c.reference(f).bytes()) << c.id << " " << size.first;
            EXPECT_NE(got.bytes(), f.bytes()) << c.id;
            EXPECT_TRUE(got.outsideIntact());
        }
}

// The literal vignette: black beyond the outer radius, the ring scaled by its float factor.
Frame vignetteReference(const Frame& f, int param1) {
    Frame out = f;
    const int w = f.width(), h = f.height();
    const float p = static_cast<float>(param1) / 100.0f;
    const float fo = 0.1f * p + (p + 0.1f);
    const float fi = p > 0.3f ? p - 0.3f : 0.0f;
    const int m = std::max(w, h) >> 1;
    auto sat = [](float v) {
        return v >= 2147483647.0f ? int64_t(INT32_MAX)
                                  : (v <= -2147483648.0f ? int64_t(INT32_MIN) : int64_t(v));
    };
    const int64_t ro = sat(fo * static_cast<float>(m)), ri = sat(fi * static_cast<float>(m));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int64_t dx = x - (w >> 1), dy = y - (h >> 1);
            const float dd = static_cast<float>(dx * dx + dy * dy);
            Px q = f.at(x, y);
            if (dd > static_cast<float>(ro * ro)) {
                q = {0, 0, 0, 255};
            } else if (dd > static_cast<float>(ri * ri)) {
                const float k =
                    (static_cast<float>(ro) - std::sqrt(dd)) / static_cast<float>(ro - ri);
                auto scale = [&](uint8_t c) {
                    const float v = static_cast<float>(c) * k;
                    return static_cast<uint8_t>(v >= 255.0f ? 255
                                                            : (v > 0.0f ? static_cast<int>(v) : 0));
                };
                q = {scale(q.b), scale(q.g), scale(q.r), q.a};
            }
            out.set(x, y, q);
        }
    return out;
}

// The row loops run in baseline and AVX2 lanes: both give the literal results, on widths
// on either side of the vector widths (and their row remainders) and on frames whose
// pixels reach every byte value.
TEST_F(EngineSketch, BothVectorPathsMatchLiteralReferences) {
    struct Case {
        int id;
        Frame (*reference)(const Frame&);
    } cases[] = {
        {83, shadowReference}, {84, washReference}, {85, comicReference}, {66, pencilReference}};
    const std::pair<int, int> sizes[] = {{3, 3},  {4, 5},  {11, 4},  {18, 6},
                                         {35, 5}, {67, 9}, {100, 60}};
    for (morvane::VectorPath path : {morvane::VectorPath::Sse2, morvane::VectorPath::Avx2}) {
        if (!morvane::vectorPathAvailable(path)) continue;
        morvane::pinVectorPathForTests(path);
        for (const Case& c : cases)
            for (auto size : sizes) {
                if (c.id == 66 && size.first < 12) continue;  // the pencil's box needs room
                for (uint32_t seed : {1u, 2u}) {
                    Frame f(size.first, size.second, 4 * static_cast<int>(seed) + 1);
                    f.fillPattern(seed * 100 + static_cast<uint32_t>(size.first));
                    if (seed == 2) {  // flat areas and hard edges beside the noise
                        for (int y = 0; y < size.second; ++y)
                            for (int x = 0; x < size.first / 2; ++x)
                                f.set(x, y,
                                      (x / 3 + y) % 2 ? Px{255, 255, 255, 9} : Px{0, 0, 0, 9});
                    }
                    const Frame got = run(c.id, f);
                    ASSERT_EQ(got.bytes(), c.reference(f).bytes())
                        << c.id << " " << size.first << "x" << size.second << " path "
                        << static_cast<int>(path) << " seed " << seed;
                    EXPECT_TRUE(got.outsideIntact());
                }
            }
        // The vignette at strengths that give a ring, no inner disc, radii beyond the frame,
        // equal radii and negative and saturated radii; odd widths leave lane remainders.
        for (auto size : {std::pair<int, int>{1, 1}, {7, 3}, {37, 20}, {130, 61}, {1100, 9}})
            for (int p1 : {85, 30, 0, 100, 1000, -50, 15, INT32_MIN, INT32_MAX}) {
                Frame f(size.first, size.second, 5);
                f.fillPattern(static_cast<uint32_t>(size.first) + static_cast<uint32_t>(p1));
                Frame got = f;
                Instance inst(95);
                inst->param1 = p1;
                ASSERT_EQ(ExcuteAmEffect(inst.get(), got.image(), nullptr), 0);
                ASSERT_EQ(got.bytes(), vignetteReference(f, p1).bytes())
                    << size.first << "x" << size.second << " strength " << p1 << " path "
                    << static_cast<int>(path);
            }
    }
    morvane::unpinVectorPathForTests();
}

TEST_F(EngineSketch, UniformPicturesAndSecondFrames) {
    // A flat picture: the wash lightens by its curve alone, the comic sketch maps the
    // colour through both curves, the shadow sketch uses the left neighbour over itself.
    Frame f(6, 5);
    f.fill({40, 120, 200, 7});
    const Frame wash = run(84, f), comic = run(85, f), shadow = run(83, f);
    const Px w = wash.at(2, 2), c = comic.at(3, 2), s = shadow.at(1, 1);
    EXPECT_EQ(w, (Px{static_cast<uint8_t>((washCurve(40) * 255 + 255) >> 8),
                     static_cast<uint8_t>((washCurve(120) * 255 + 255) >> 8), 255, 7}));
    EXPECT_EQ(c.b, g_FuncMap_ExposureforComic[g_FuncMap_DarkforComic[40]]);
    EXPECT_EQ(c.r, g_FuncMap_ExposureforComic[g_FuncMap_DarkforComic[200]]);
    const int grey = (40 + 240 + 200) >> 2,
              sk = std::min((((1 << 24) / (grey + 8)) * grey) >> 16, 255);
    EXPECT_EQ(s.b, sk < 129 ? (sk * grey) >> 7 : 255 - (((255 - grey) * (255 - sk)) >> 7));
    EXPECT_EQ(wash.at(0, 2), f.at(0, 2));  // outer columns and rows keep their pixels
    EXPECT_EQ(shadow.at(5, 4), f.at(5, 4));

    // One instance over frames of two sizes gives what fresh instances give.
    for (int id : {66, 83, 84, 85, 97}) {
        Instance inst(id);
        Frame a(40, 30), b(23, 31);
        a.fillPattern(1);
        b.fillPattern(2);
        Frame a1 = a, b1 = b, a2 = a;
        ExcuteAmEffect(inst.get(), a1.image(), nullptr);
        ExcuteAmEffect(inst.get(), b1.image(), nullptr);
        ExcuteAmEffect(inst.get(), a2.image(), nullptr);
        EXPECT_EQ(b1.bytes(), run(id, b).bytes()) << id;
        EXPECT_EQ(a2.bytes(), a1.bytes()) << id;
    }
}

TEST_F(EngineSketch, SmallFramesStayUnchanged) {
    for (int id : {66, 83, 84, 85})
        for (auto size : {std::pair<int, int>{1, 1}, {2, 7}, {7, 2}, {2, 2}}) {
            Frame f(size.first, size.second);
            f.fillPattern(static_cast<uint32_t>(id));
            EXPECT_EQ(run(id, f).bytes(), f.bytes())
                << id << " " << size.first << "x" << size.second;
        }
}

TEST_F(EngineSketch, PencilWindowOutsideTheFrameStaysInside) {
    // Very wide and very tall frames put the preset's box past the frame's edges.
    for (auto size : {std::pair<int, int>{1300, 100}, {50, 1000}, {3, 1}, {1, 3}}) {
        Frame f(size.first, size.second);
        f.fillPattern(3);
        int status = 1;
        const Frame got = run(66, f, &status);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(got.outsideIntact());
    }
    // Corners far outside the frame from a direct caller.
    Instance inst(66);
    Frame f(20, 20);
    f.fillPattern(4);
    ASSERT_NE(GetInstImg(inst.get(), f.image()->dataSize), nullptr);
    ASSERT_NE(GetInstTemp(inst.get(), f.image()->dataSize), nullptr);
    std::memcpy(inst->imgBuf.pointer, f.image()->bits, f.image()->dataSize);
    std::memcpy(inst->tempBuf.pointer, f.image()->bits, f.image()->dataSize);
    const int32_t big[4] = {INT32_MIN, INT32_MAX, -5000, 90000};
    std::memcpy(inst->cornerX, big, sizeof big);
    std::memcpy(inst->cornerY, big, sizeof big);
    inst->angle = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(DoFilterPvsC(f.image(), inst.get()), 0);
    EXPECT_TRUE(f.outsideIntact());
}

TEST_F(EngineSketch, BadArgumentsAndMissingCopies) {
    Frame f(8, 8);
    f.fillPattern(5);
    const auto before = f.bytes();
    AME_INST notInstance{};
    using Routine = int (*)(AME_IMAGE*, AME_INST*);
    const Routine copying[] = {DoFilterPvsC, DoWarpShadowSketch, DoWarpWash, DoWarpComicSketch,
                               DoFilterKaleidoscope};
    for (Routine r : copying) {
        Instance inst(66);
        EXPECT_EQ(r(f.image(), inst.get()), -6);  // no copy of the frame was made
        EXPECT_EQ(r(f.image(), &notInstance), -5);
        EXPECT_EQ(r(nullptr, inst.get()), -3);
    }
    Instance inst(95);
    EXPECT_EQ(DoFilterVignetteWithRadius(nullptr, inst.get()), -4);
    EXPECT_EQ(DoFilterVignetteWithRadius(f.image(), nullptr), -4);
    EXPECT_EQ(DoFilterDecolorizationRGBOYCP(f.image(), &notInstance), -5);
    AME_IMAGE bad = *f.image();
    bad.stride = 8;
    EXPECT_EQ(DoFilterDecolorizationRGBOYCP(&bad, inst.get()), -3);
    EXPECT_EQ(DoFilterVignetteWithRadius(&bad, inst.get()), -3);
    EXPECT_EQ(f.bytes(), before);

    // Work memory not had: -6 and the frame untouched.
    for (int id : {66, 83, 84}) {
        Instance e(id);
        Frame g(9, 9);
        g.fillPattern(6);
        const auto gb = g.bytes();
        ASSERT_NE(GetInstImg(e.get(), g.image()->dataSize), nullptr);
        ASSERT_NE(GetInstTemp(e.get(), g.image()->dataSize), nullptr);
        morvane::failEngineAllocationsForTests(1);
        EXPECT_EQ(ExcuteAmEffect(e.get(), g.image(), nullptr), -6) << id;
        EXPECT_EQ(g.bytes(), gb) << id;
        morvane::failEngineAllocationsForTests(0);
    }
}

TEST_F(EngineSketch, FastArcTanAtTheCompassPoints) {
    const double q = 0.7853981633974483;
    struct Case {
        double y, x, expected;
    } cases[] = {{0, 1, 0},       {1, 1, q},       {1, 0, 2 * q},
                 {1, -1, 3 * q},  {0, -1, -4 * q}, {-1, -1, -3 * q},
                 {-1, 0, -2 * q}, {-1, 1, -q},     {1, 3, q - 2 * q / 4}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(fastArcTan(c.y, c.x), c.expected) << c.y << "," << c.x;
    EXPECT_TRUE(std::isnan(fastArcTan(0, 0)));
}

// Pixel (x, y) holds its own coordinates, so the source of every output pixel can be read.
Frame coordinateFrame(int w, int h) {
    Frame f(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f.set(x, y,
                  {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                   static_cast<uint8_t>((x >> 8) | ((y >> 8) << 4)), static_cast<uint8_t>(x ^ y)});
    return f;
}
int sourceX(const Px& p) { return p.b | ((p.r & 15) << 8); }
int sourceY(const Px& p) { return p.g | ((p.r >> 4) << 8); }

TEST_F(EngineSketch, KaleidoscopeKeepsTheTriangleAndMirrorsBelowTheBase) {
    const Frame f = coordinateFrame(640, 360);
    const Frame got = run(97, f);
    // Apex (320, 317), base row 29 from x = 153 to 486.
    for (int y = 105; y <= 145; y += 5)
        for (int x = 300; x <= 340; x += 5) EXPECT_EQ(got.at(x, y), f.at(x, y)) << x << "," << y;
    for (int y = 24; y < 29; ++y)
        for (int x = 175; x <= 465; x += 10) {
            const Px p = got.at(x, y);
            EXPECT_EQ(sourceX(p), x);
            EXPECT_EQ(sourceY(p), 58 - y);
            EXPECT_EQ(p.a, static_cast<uint8_t>(x ^ (58 - y)));  // whole pixels, A included
        }
    // Outside the triangle above the apex the picture is rotated in.
    EXPECT_NE(got.at(320, 340), f.at(320, 340));
    EXPECT_TRUE(got.outsideIntact());
}

TEST_F(EngineSketch, KaleidoscopeMapEqualsDirectComputationOnAnySize) {
    for (auto size : {std::pair<int, int>{720, 576},
                      {360, 640},
                      {2048, 1080},
                      {1920, 800},
                      {3, 3},
                      {8, 8},
                      {15, 15},
                      {1, 1},
                      {1, 9}}) {
        const Frame f = coordinateFrame(size.first, size.second);
        const Frame mapped = run(97, f);
        EXPECT_TRUE(mapped.outsideIntact());
        // Without room for the source map the routine computes each pixel on the spot.
        Instance inst(97);
        Frame direct = f;
        ASSERT_NE(GetInstImg(inst.get(), direct.image()->dataSize), nullptr);
        std::memcpy(inst->imgBuf.pointer, direct.image()->bits, direct.image()->dataSize);
        morvane::failEngineAllocationsForTests(1);
        EXPECT_EQ(DoFilterKaleidoscope(direct.image(), inst.get()), 0);
        morvane::failEngineAllocationsForTests(0);
        EXPECT_EQ(direct.bytes(), mapped.bytes()) << size.first << "x" << size.second;
    }
}

// Points of each of the twelve rules on 640 x 360 (apex (320, 317), base row 29 from 153
// to 486), their sources worked from the angles and distances. Rule 3 at (339, 328): the
// apex angle is q - 8q/30 = 0.5760, phi = 0.5760 - 2pi/3 = -1.5184, rA = sqrt(482) =
// 21.954, so the source is (trunc(320 + 1.150), trunc(317 - 21.924)) = (321, 295).
TEST_F(EngineSketch, KaleidoscopeRulesAtWorkedPoints) {
    const struct {
        int rule, x, y, sx, sy;
    } cases[] = {
        {1, 213, 161, 395, 143}, {1, 170, 233, 326, 145}, {1, 170, 285, 282, 168},
        {2, 545, 161, 287, 45},  {2, 507, 233, 327, 112}, {2, 498, 285, 370, 143},
        {3, 339, 328, 321, 295}, {3, 546, 338, 233, 107}, {3, 533, 349, 252, 112},
        {4, 316, 341, 325, 293}, {4, 317, 348, 324, 286}, {4, 328, 353, 309, 281},
        {5, 12, 328, 459, 42},   {5, 216, 338, 347, 214}, {5, 194, 349, 346, 189},
        {6, 528, 63, 435, 47},   {6, 547, 117, 379, 41},  {6, 589, 192, 293, 45},
        {7, 604, 7, 402, 115},   {7, 597, 14, 412, 113},  {7, 569, 21, 434, 94},
        {8, 492, 4, 170, 47},    {8, 482, 8, 173, 34},    {8, 486, 12, 167, 37},
        {9, 392, 7, 392, 51},    {9, 385, 14, 385, 44},   {9, 330, 21, 330, 37},
        {10, 158, 4, 461, 35},   {10, 151, 8, 469, 41},   {10, 153, 12, 471, 37},
        {11, 132, 7, 182, 36},   {11, 30, 15, 231, 124},  {11, 46, 22, 215, 116},
        {12, 56, 63, 235, 90},   {12, 15, 117, 301, 98},  {12, 64, 191, 337, 35},
    };
    const Frame f = coordinateFrame(640, 360);
    const Frame got = run(97, f);
    for (const auto& c : cases) {
        const Px p = got.at(c.x, c.y);
        EXPECT_EQ(sourceX(p), c.sx) << "rule " << c.rule << " at " << c.x << "," << c.y;
        EXPECT_EQ(sourceY(p), c.sy) << "rule " << c.rule << " at " << c.x << "," << c.y;
        EXPECT_EQ(p, f.at(c.sx, c.sy)) << "whole pixels, rule " << c.rule;
    }
}

TEST_F(EngineSketch, VignetteRadii) {
    Frame f(640, 360);
    f.fill({200, 100, 50, 9});
    Instance inst(95);
    inst->param1 = 85;  // Ro 331, Ri 176
    Frame g = f;
    EXPECT_EQ(ExcuteAmEffect(inst.get(), g.image(), nullptr), 0);
    EXPECT_EQ(g.at(0, 0), (Px{0, 0, 0, 255}));
    EXPECT_EQ(g.at(639, 359), (Px{0, 0, 0, 255}));
    const float k = (331.0f - 319.0f) / 155.0f;
    EXPECT_EQ(g.at(639, 180), (Px{static_cast<uint8_t>(200 * k), static_cast<uint8_t>(100 * k),
                                  static_cast<uint8_t>(50 * k), 9}));
    EXPECT_EQ(g.at(320, 180), f.at(320, 180));
    EXPECT_EQ(g.at(320 + 176, 180), f.at(320 + 176, 180));  // the inner circle's edge is untouched

    // Strength 0: only a disc of radius (int)(0.1 * 320) = 32 stays lit.
    inst->param1 = 0;
    g = f;
    ExcuteAmEffect(inst.get(), g.image(), nullptr);
    EXPECT_EQ(g.at(320 + 33, 180), (Px{0, 0, 0, 255}));
    EXPECT_NE(g.at(320 + 31, 180), (Px{0, 0, 0, 255}));

    // Negative and huge strengths: no wrapped bytes, no overflow.
    for (int p1 : {-50, -1000000, INT32_MIN, INT32_MAX}) {
        inst->param1 = p1;
        g = f;
        EXPECT_EQ(ExcuteAmEffect(inst.get(), g.image(), nullptr), 0);
        for (int y = 0; y < 360; y += 7)
            for (int x = 0; x < 640; x += 7) {
                const Px p = g.at(x, y);
                if (p == Px{0, 0, 0, 255}) continue;
                EXPECT_GE(p.b, p.g) << p1;  // dimmed or brightened, order kept
                EXPECT_GE(p.g, p.r) << p1;
                if (p1 == -50) {
                    EXPECT_GE(p.b, 200);  // a negative radius brightens
                }
            }
    }
}

TEST_F(EngineSketch, DecolouringKeepsTheColoursAroundThePoint) {
    // Left half red, right half green; the point in the red half keeps red.
    Frame f(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) f.set(x, y, x < 20 ? Px{0, 0, 220, 5} : Px{0, 200, 0, 5});
    Instance inst(63);
    inst->floatParam[0] = 20.0f;
    inst->floatParam[1] = 50.0f;
    inst->param2 = 100;
    Frame g = f;
    EXPECT_EQ(ExcuteAmEffect(inst.get(), g.image(), nullptr), 0);
    EXPECT_EQ(g.at(3, 3), f.at(3, 3));
    const Px green = g.at(30, 3);
    EXPECT_EQ(green.b, green.g);
    EXPECT_EQ(green.g, green.r);

    // No pixel sampled: grey wins and everything turns grey; NaN positions count as 0.
    for (float nan :
         {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        inst->floatParam[0] = nan;
        inst->floatParam[1] = nan;
        inst->param2 = 1;  // rad = (20 >> 2) / 150 = 0: no pixel sampled
        g = f;
        EXPECT_EQ(ExcuteAmEffect(inst.get(), g.image(), nullptr), 0);
        const Px p = g.at(3, 3);
        EXPECT_EQ(p.b, p.r);
        EXPECT_TRUE(g.outsideIntact());
    }
}

}  // namespace
