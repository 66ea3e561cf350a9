// Sobel edges and edge glow: the gradient against a direct per-pixel evaluation, the
// border rule, flat frames and a step edge, and the glow's threshold, darkening and
// lightness rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "effects/edges/EdgeglowFilter.h"
#include "effects/edges/Soble.h"
#include "framework/vector_path.h"
#include "support.h"

namespace morvane {
namespace {

using namespace edges;

// The gradient of byte k at an interior pixel, straight from its definition.
int sobelAt(const Frame& f, int w, int x, int y, int k) {
    auto P = [&](int px, int py) { return at(f, w, px, py)[k]; };
    const int gy = P(x - 1, y - 1) + 2 * P(x, y - 1) + P(x + 1, y - 1) - P(x - 1, y + 1) -
                   2 * P(x, y + 1) - P(x + 1, y + 1);
    const int gx = P(x + 1, y - 1) + 2 * P(x + 1, y) + P(x + 1, y + 1) - P(x - 1, y - 1) -
                   2 * P(x - 1, y) - P(x - 1, y + 1);
    return std::min(255, std::abs(gx) + std::abs(gy));
}

TEST(Soble, MatchesTheGradientWithAClearedBorderAtEverySize) {
    for (const Size& s : kSizes) {
        const Frame src = noiseFrame(s.w, s.h, 7);
        CSoble fx(s.w, s.h);
        const Frame out = render(fx, src, block(37, {}));
        for (int y = 0; y < s.h; ++y) {
            for (int x = 0; x < s.w; ++x) {
                const Pixel p = at(out, s.w, x, y);
                if (x == 0 || y == 0 || x == s.w - 1 || y == s.h - 1) {
                    ASSERT_EQ(p, (Pixel{0, 0, 0, 0})) << s.w << "x" << s.h << " " << x << "," << y;
                    continue;
                }
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(p[k], sobelAt(src, s.w, x, y, k)) << s.w << "x" << s.h;
                ASSERT_EQ(p[3], at(src, s.w, x, y)[3]) << "alpha is the source's";
            }
        }
    }
}

TEST(Soble, FlatFrameAndStepEdge) {
    const int w = 6, h = 4;
    CSoble fx(w, h);
    const Frame flat = render(fx, flatFrame(w, h, {90, 140, 33, 77}), block(37, {}));
    EXPECT_EQ(at(flat, w, 0, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(at(flat, w, 2, 1), (Pixel{0, 0, 0, 77}));

    // Columns 0..2 hold 10 and columns 3..5 hold 60 in byte 0, 250 in byte 1: gX is 4 times
    // the step on the two columns beside it, gY is 0.
    Frame step = flatFrame(w, h, {10, 0, 5, 200});
    for (int y = 0; y < h; ++y)
        for (int x = 3; x < w; ++x) set(step, w, x, y, {60, 250, 5, 200});
    const Frame out = render(fx, step, block(37, {}));
    for (int y = 1; y < h - 1; ++y) {
        EXPECT_EQ(at(out, w, 1, y), (Pixel{0, 0, 0, 200}));
        EXPECT_EQ(at(out, w, 2, y), (Pixel{200, 255, 0, 200}));
        EXPECT_EQ(at(out, w, 3, y), (Pixel{200, 255, 0, 200}));
        EXPECT_EQ(at(out, w, 4, y), (Pixel{0, 0, 0, 200}));
    }
}

// The rebuild keeps hue and saturation and sets the lightness; byte 0 counts as red.
TEST(Edgeglow, RebuildsFromHueSaturationAndLightness) {
    struct Case {
        Pixel src;
        int lightness;
        Pixel expected;  // bytes 0..2
    };
    const Case cases[] = {
        {{200, 100, 50, 0}, 64, {102, 51, 25, 0}},
        {{255, 0, 0, 0}, 127, {254, 0, 0, 0}},
        {{0, 255, 0, 0}, 200, {145, 254, 145, 0}},  // lighter than half: other saturation
        {{10, 20, 240, 0}, 100, {8, 17, 192, 0}},   // byte 2 the largest
        {{100, 200, 150, 0}, 180, {144, 215, 180, 0}},
        {{255, 0, 1, 0}, 128, {255, 0, 0, 0}},  // hue 360: a full turn
    };
    for (const Case& c : cases) {
        unsigned char s[4] = {static_cast<unsigned char>(c.src[0]),
                              static_cast<unsigned char>(c.src[1]),
                              static_cast<unsigned char>(c.src[2]), 0};
        unsigned char out[4] = {0, 0, 0, 0};
        CEdgeglowFilter::rebuild(s, c.lightness, out);
        EXPECT_EQ((Pixel{out[0], out[1], out[2], 0}), c.expected)
            << c.src[0] << "," << c.src[1] << "," << c.src[2] << " at " << c.lightness;
    }
    // A grey has no hue or saturation: it comes back as the lightness itself, every level.
    for (int g : {0, 37, 128, 255}) {
        for (int l = 0; l < 256; ++l) {
            const unsigned char s[4] = {static_cast<unsigned char>(g),
                                        static_cast<unsigned char>(g),
                                        static_cast<unsigned char>(g), 0};
            unsigned char out[4] = {0, 0, 0, 0};
            CEdgeglowFilter::rebuild(s, l, out);
            ASSERT_EQ((Pixel{out[0], out[1], out[2], 0}), (Pixel{l, l, l, 0})) << g << " " << l;
        }
    }
}

// The rebuild as the formulas read: real division for the hue, the saturation and the
// fractions, and the hue curve by segment.
Pixel rebuildByFormula(int b0, int b1, int b2, int lightness) {
    const int smax = std::max(b0, std::max(b1, b2)), smin = std::min(b0, std::min(b1, b2));
    const int d = smax - smin;
    int hue = 0;
    if (d > 0) {
        if (b0 == smax) {
            hue = static_cast<int>((b1 - b2) * 60.0 / d);
            if (b1 < b2) hue += 360;
        } else if (b1 == smax) {
            hue = static_cast<int>((b2 - b0) * 60.0 / d + 120.0);
        } else {
            hue = static_cast<int>((b0 - b1) * 60.0 / d + 240.0);
        }
    }
    const double l = lightness / 255.0, mx = smax / 255.0, mn = smin / 255.0;
    double q;
    if (l > 0.5) {
        const double s = d > 0 ? (mx - mn) / (2.0 - mx - mn) : 0.0;
        q = l + s - l * s;
    } else {
        const double s = d > 0 ? (mx - mn) / (mx + mn) : 0.0;
        q = l * (1.0 + s);
    }
    const double p = 2.0 * l - q, h = hue / 360.0;
    auto channel = [&](double t) {
        if (t < 1.0 / 6.0) return p + (q - p) * (6.0 * t);
        if (t < 0.5) return q;
        if (t < 2.0 / 3.0) return p + (q - p) * ((2.0 / 3.0 - t) * 6.0);
        return p;
    };
    double tr = h + 1.0 / 3.0, tb = h - 1.0 / 3.0;
    if (tr > 1.0) tr -= 1.0;
    if (tb < 0.0) tb += 1.0;
    auto byte = [](double v) { return std::min(255, std::max(0, static_cast<int>(v * 255.0))); };
    return {byte(channel(tr)), byte(channel(h)), byte(channel(tb)), 0};
}

TEST(Edgeglow, RebuildEqualsTheFormulasOverTheColourCube) {
    // Every colour on a lattice of step 5 (all hue sectors, ties and greys), at lightnesses
    // on both sides of one half, and every hue-defining pair at one lightness.
    for (int l : {0, 1, 64, 127, 128, 200, 255}) {
        for (int b0 = 0; b0 < 256; b0 += 5)
            for (int b1 = 0; b1 < 256; b1 += 5)
                for (int b2 = 0; b2 < 256; b2 += 5) {
                    const unsigned char s[4] = {static_cast<unsigned char>(b0),
                                                static_cast<unsigned char>(b1),
                                                static_cast<unsigned char>(b2), 0};
                    unsigned char o[4] = {0, 0, 0, 0};
                    CEdgeglowFilter::rebuild(s, l, o);
                    ASSERT_EQ((Pixel{o[0], o[1], o[2], 0}), rebuildByFormula(b0, b1, b2, l))
                        << b0 << "," << b1 << "," << b2 << " at " << l;
                }
    }
    for (int top = 1; top < 256; ++top)
        for (int other = 0; other <= top; ++other)
            for (const Pixel& c :
                 {Pixel{top, other, 0, 0}, Pixel{top, 0, other, 0}, Pixel{0, top, other, 0},
                  Pixel{other, top, 0, 0}, Pixel{0, other, top, 0}, Pixel{other, 0, top, 0}}) {
                const unsigned char s[4] = {static_cast<unsigned char>(c[0]),
                                            static_cast<unsigned char>(c[1]),
                                            static_cast<unsigned char>(c[2]), 0};
                unsigned char o[4] = {0, 0, 0, 0};
                CEdgeglowFilter::rebuild(s, 100, o);
                ASSERT_EQ((Pixel{o[0], o[1], o[2], 0}), rebuildByFormula(c[0], c[1], c[2], 100))
                    << c[0] << "," << c[1] << "," << c[2];
            }
}

// The whole effect as its steps read, one pixel at a time: Sobel edges, the new lightness,
// the threshold, the rebuild.
Frame glowByFormula(const Frame& src, int w, int h, double thresh, double upscale,
                    double redscale) {
    Frame out = src;
    if (w < 3 || h < 3) return out;
    const double up = upscale / 100.0, red = redscale / 100.0;
    const float t = static_cast<float>(thresh / 100.0 * 255.0);
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            int e[3];
            for (int k = 0; k < 3; ++k) e[k] = sobelAt(src, w, x, y, k);
            const int le = (std::min({e[0], e[1], e[2]}) + std::max({e[0], e[1], e[2]})) / 2;
            const Pixel s = at(src, w, x, y);
            const double ls = (std::min({s[0], s[1], s[2]}) + std::max({s[0], s[1], s[2]})) / 2.0;
            int lightness;
            if (le > t) {
                const double v = ls + le * up;
                lightness = v >= 255.0 ? 255 : (v <= 0.0 ? 0 : static_cast<int>(v));
            } else if (red > 0) {
                lightness = static_cast<int>((1.0 - red) * ls) & 255;
            } else {
                lightness = le;
            }
            if (red <= 0 && lightness <= t) continue;
            const Pixel r = rebuildByFormula(s[0], s[1], s[2], lightness);
            set(out, w, x, y, {r[0], r[1], r[2], s[3]});
        }
    }
    return out;
}

// A frame holding every colour that defines a hue (each largest byte with each smaller
// one, in all six orders), its rows shuffled so that every pixel meets varied edges.
Frame hueFrame(int w, int h) {
    Frame f = noiseFrame(w, h, 5);
    size_t i = 0;
    for (int top = 1; top < 256; ++top)
        for (int other = 0; other <= top; ++other)
            for (const Pixel& c :
                 {Pixel{top, other, 0, 0}, Pixel{top, 0, other, 0}, Pixel{0, top, other, 0},
                  Pixel{other, top, 0, 0}, Pixel{0, other, top, 0}, Pixel{other, 0, top, 0}}) {
                const size_t at = (i * 7919) % (f.size() / 4);
                for (int k = 0; k < 3; ++k) f[4 * at + k] = static_cast<unsigned char>(c[k]);
                ++i;
            }
    return f;
}

// Every vector path (the baseline and, where the processor has it, AVX2) against the
// formula: widths that leave partial groups and runs, noise and every hue, lightnesses
// on both sides of one half, Redscale above its maximum, values between whole percents
// and below the minimums.
TEST(Edgeglow, EveryVectorPathMatchesTheFormula) {
    ASSERT_TRUE(CEdgeglowFilter::vectorFormsAgreeForTests());
    struct Case {
        int w, h;
        Frame src;
    };
    std::vector<Case> frames;
    for (const Size& s : {Size{3, 3}, Size{12, 4}, Size{37, 7}, Size{70, 5}, Size{133, 6}})
        frames.push_back({s.w, s.h, noiseFrame(s.w, s.h, static_cast<uint32_t>(s.w))});
    frames.push_back({613, 320, hueFrame(613, 320)});
    const double params[][3] = {{0, 0, 0},     {1, 0, 0},      {50, 50, 0},   {20, 150, 40},
                                {95, 50, 150}, {10, 500, 100}, {0.3, 7.5, 0}, {-5, -20, -10},
                                {400, 0, 0},   {30, 0, 70}};
    for (VectorPath path : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!vectorPathAvailable(path)) continue;
        pinVectorPathForTests(path);
        for (const Case& f : frames) {
            CEdgeglowFilter fx(f.w, f.h);
            for (const auto& v : params) {
                const Frame want = glowByFormula(f.src, f.w, f.h, v[0], v[1], v[2]);
                ASSERT_EQ(render(fx, f.src, block(29, {v[0], v[1], v[2]})), want)
                    << (path == VectorPath::Avx2 ? "avx2 " : "baseline ") << f.w << "x" << f.h
                    << " at " << v[0] << "/" << v[1] << "/" << v[2];
            }
        }
    }
    unpinVectorPathForTests();
}

TEST(Edgeglow, WrongIdOrMissingBuffersLeaveEverythingUntouched) {
    const Frame src = noiseFrame(5, 4, 3);
    CEdgeglowFilter fx(5, 4);
    const Frame out = render(fx, src, block(30, {50, 200, 40}));
    EXPECT_EQ(out, Frame(src.size(), kUnwritten));
    EXPECT_EQ(fx.thresh(), 0.0) << "a refused block is not stored";
    Frame dst(src.size(), kUnwritten);
    _tagEffectParams p = block(29, {50, 200, 40});
    fx.DoEffect(nullptr, dst.data(), &p);
    fx.DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), nullptr);
    EXPECT_EQ(dst, Frame(src.size(), kUnwritten));
}

TEST(Edgeglow, FramesWithoutInteriorAndFullThresholdAreCopies) {
    for (const Size& s : kSizes) {
        const Frame src = noiseFrame(s.w, s.h, 11);
        CEdgeglowFilter fx(s.w, s.h);
        if (s.w < 3 || s.h < 3) {
            EXPECT_EQ(render(fx, src, block(29, {1, 500, 100})), src) << s.w << "x" << s.h;
        }
        // Thresh 100: no edge passes 255, and without Redscale every pixel keeps its colour.
        EXPECT_EQ(render(fx, src, block(29, {100, 500, 0})), src) << s.w << "x" << s.h;
    }
}

TEST(Edgeglow, EdgesAboveTheThresholdAreRelitAndTheRestDarkened) {
    // 3x3: top row white, the rest one colour. The centre's edges (220, 255, 255) give a
    // lightness of 237; the source lightness is (50 + 200) / 2 = 125.
    const int w = 3, h = 3;
    const Pixel colour{200, 100, 50, 99};
    Frame src = flatFrame(w, h, colour);
    for (int x = 0; x < w; ++x) set(src, w, x, 0, {255, 255, 255, 40});
    auto centre = [&](std::initializer_list<double> v) {
        CEdgeglowFilter fx(w, h);
        const Frame out = render(fx, src, block(29, v));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x != 1 || y != 1) {
                    EXPECT_EQ(at(out, w, x, y), at(src, w, x, y));
                }
        return at(out, w, 1, 1);
    };
    auto rebuilt = [&](int lightness) {
        const unsigned char s[4] = {200, 100, 50, 0};
        unsigned char o[4];
        CEdgeglowFilter::rebuild(s, lightness, o);
        return Pixel{o[0], o[1], o[2], colour[3]};
    };
    // Above the threshold: 125 + 237 x 0.5 = 243.5.
    EXPECT_EQ(centre({50, 50, 0}), rebuilt(243));
    EXPECT_EQ(centre({50, 500, 0}), rebuilt(255)) << "limited to 255";
    // Below it (237 <= 242.25): the colour stays without Redscale, else 125 x 0.6 = 75.
    EXPECT_EQ(centre({95, 50, 0}), colour);
    EXPECT_EQ(centre({95, 50, 40}), rebuilt(75));
    // Beyond the described Redscale maximum the lightness turns negative and keeps its low
    // 8 bits: 125 x -0.5 = -62.5, -62 as a byte is 194.
    EXPECT_EQ(centre({95, 50, 150}), rebuilt(194));
    // An edge that passes but relights no higher than the threshold keeps the source:
    // 125 <= 127.5 at Thresh 50 without Upscale; at Thresh 1 the same 125 is rebuilt.
    EXPECT_EQ(centre({50, 0, 0}), colour);
    EXPECT_EQ(centre({1, 0, 0}), rebuilt(125));
}

}  // namespace
}  // namespace morvane
