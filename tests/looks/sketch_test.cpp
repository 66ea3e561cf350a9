// Sketch and stylize looks: each routine against a plain per-pixel reference written from
// the formulas on padded frames of odd sizes, the stated cases (uniform frames, the canvas
// mask at 640x360), record checks, buffer failures and frames of every tiny size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core.h"
#include "support/engine_frame.h"
#include "framework/vector_path.h"
#include "morvane/looks.h"
#include "support/vector_paths.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

// ---- References -------------------------------------------------------------------------

int grey(Px p) { return (p.b + 2 * p.g + p.r) >> 2; }
int luma(Px p) { return (76 * p.r + 150 * p.g + 29 * p.b + 255) >> 8; }

int soft(int g, int b) {
    if (b >= 128) {
        const int r = static_cast<int>(std::sqrt(static_cast<double>(g)));
        return ((g * 128) + (16 * r - g) * (b - 128)) >> 7;
    }
    return (((b - 128) * (255 - g) + 32768) * g) >> 15;
}

bool interior(int x, int y, int w, int h) { return x > 0 && y > 0 && x < w - 1 && y < h - 1; }

void setBgr(Frame& f, int x, int y, int b, int g, int r) {
    const Px old = f.at(x, y);
    f.set(x, y, {uint8_t(b), uint8_t(g), uint8_t(r), old.a});
}

template <class F>
int block(const std::vector<int>& plane, int w, int x, int y, int init, F op) {
    int v = init;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) v = op(v, plane[(y + j) * w + x + i]);
    return v;
}
int blockMax(const std::vector<int>& p, int w, int x, int y) {
    return block(p, w, x, y, 0, [](int a, int b) { return std::max(a, b); });
}

std::vector<int> plane(const Frame& f, int (*fn)(Px)) {
    std::vector<int> out;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) out.push_back(fn(f.at(x, y)));
    return out;
}

void whiten(Frame& f) {
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            if (!interior(x, y, f.width(), f.height())) setBgr(f, x, y, 255, 255, 255);
}

int dodge(int v, int m) { return m == 0 ? 255 : std::min(v * 256 / m, 255); }

Frame refClassic(Frame f, const Frame& pic) {
    const int w = f.width(), h = f.height();
    const std::vector<int> g = plane(f, grey);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const int o = dodge(soft(g[y * w + x], pic.at(x, y).b), blockMax(g, w, x, y));
            setBgr(f, x, y, o, o, o);
        }
    whiten(f);
    return f;
}

std::vector<int> refCanvasMask(int w, int h) {
    const long long cx = w / 2, cy = h / 2, dx = w - 1 - cx, dy = h - 1 - cy;
    const long long d2 = std::max(cx * cx + cy * cy, dx * dx + dy * dy);
    const float R = static_cast<float>(static_cast<long long>(std::sqrt(double(d2))));
    const int n = static_cast<int>(0.5 * R);
    std::vector<int> ramp(n);
    for (int i = 0; i < n; ++i) {
        const float a = (float(i) / float(n) - 0.5f) * 3.1415925f;
        const float s = static_cast<float>(std::sin(double(a)));
        ramp[i] = static_cast<int>((s + 1.0) * 0.5 * 1048576.0);
    }
    const int inner = static_cast<int>(R * 0.2), outer = n + inner;
    std::vector<int> mask;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d =
                static_cast<int>(std::sqrt(double((x - cx) * (x - cx) + (y - cy) * (y - cy))));
            mask.push_back(d >= outer ? 0 : d > inner ? (240 * ramp[outer - d]) >> 20 : 240);
        }
    return mask;
}

Frame refCanvas(Frame f, const Frame& pic) {
    const std::vector<int> mask = refCanvasMask(f.width(), f.height());
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            const int Y = luma(f.at(x, y)), m = mask[y * f.width() + x];
            const Px p = pic.at(x, y);
            int out[3];
            const int o3[3] = {p.b, p.g, p.r};
            for (int c = 0; c < 3; ++c) {
                const int o = o3[c];
                const int s = 255 - (((255 - o) * (255 - Y)) >> 8);
                out[c] = o + (((s - o) * m) >> 8);
            }
            setBgr(f, x, y, out[0], out[1], out[2]);
        }
    return f;
}

Frame refOnce(Frame f) {
    const int w = f.width(), h = f.height();
    if (w < 3 || h < 3) return f;
    const std::vector<int> Y = plane(f, luma);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const int c = Y[y * w + x];
            const int lap = block(Y, w, x, y, 0, [](int a, int b) { return a + b; }) - 9 * c;
            const int i = 255 - std::min(std::max(lap, 0), 255);
            const int s = soft(c, i >= 128 ? 2 * i - 256 : 0);
            float bgr[3];
            if (s < 128) {
                bgr[0] = s / 255.0f * 148;
                bgr[1] = s / 255.0f * 184;
                bgr[2] = s / 255.0f * 206;
            } else {
                bgr[0] = (255 - s) * -362 / 255.0f + 255;
                bgr[1] = (255 - s) * -326 / 255.0f + 255;
                bgr[2] = (255 - s) * -304 / 255.0f + 255;
            }
            const int sc[3] = {191, 227, 252};
            int o[3];
            for (int k = 0; k < 3; ++k) o[k] = (uint8_t(int(bgr[k])) * sc[k] + 255) >> 8;
            setBgr(f, x, y, o[0], o[1], o[2]);
        }
    return f;
}

int crayonCurve(int c) { return c < 128 ? (c * c) >> 7 : 255 - (((255 - c) * (255 - c)) >> 7); }

Frame refCrayon(Frame f) {
    const int w = f.width(), h = f.height();
    if (w < 3 || h < 3) return f;
    const Frame src = f;
    const std::vector<int> g = plane(src, grey);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const int M = blockMax(g, w, x, y);
            const int recip = M == 0 ? 0 : 16777216 / M;
            const int k = std::min(
                static_cast<int>((static_cast<long long>(g[y * w + x]) * recip) >> 16), 255);
            const Px p = src.at(x, y);
            const int in[3] = {p.b, p.g, p.r};
            int o[3];
            for (int c = 0; c < 3; ++c) o[c] = std::max(dodge(crayonCurve(in[c]), M) + k - 255, 0);
            setBgr(f, x, y, o[0], o[1], o[2]);
        }
    return f;
}

Frame refNeon(Frame f) {
    const int w = f.width(), h = f.height();
    const std::vector<int> g = plane(f, grey);
    std::vector<int> mean = plane(f, [](Px p) { return int(p.g); });
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            mean[y * w + x] = block(g, w, x, y, 0, [](int a, int b) { return a + b; }) / 9;
    whiten(f);
    const int K[3] = {237, 144, 82};
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const int mx = blockMax(mean, w, x, y);
            const int mn = block(mean, w, x, y, 255, [](int a, int b) { return std::min(a, b); });
            const int d = mx - mn;
            const int e = d < 58 ? 255 * d / 58 : 255;
            const int fw = e < 166 ? 255 * e / 166 : 255;
            int o[3];
            for (int c = 0; c < 3; ++c) {
                int v = 0;
                if (e > 127)
                    v = std::min(K[c] * 256 / (511 - 2 * e), 255);
                else if (e > 0)
                    v = std::max(255 - (255 - K[c]) * 256 / (2 * e), 0);
                const int t = (v - e) * fw;
                o[c] = e + (t >= 0 ? t >> 8 : -((-t + 255) >> 8));
            }
            setBgr(f, x, y, o[0], o[1], o[2]);
        }
    return f;
}

// ---- Harness ---------------------------------------------------------------------------

using Merge = int (*)(AME_IMAGE*, AME_IMAGE*, AME_INST*);
using Look = int (*)(AME_IMAGE*, AME_INST*);

void expectSame(const Frame& got, const Frame& want, const char* what) {
    ASSERT_EQ(got.width(), want.width());
    int bad = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.at(x, y) != want.at(x, y) && ++bad <= 3) {
                const Px a = got.at(x, y), b = want.at(x, y);
                ADD_FAILURE() << what << " " << got.width() << "x" << got.height() << " at (" << x
                              << "," << y << "): got " << int(a.b) << "," << int(a.g) << ","
                              << int(a.r) << "," << int(a.a) << " want " << int(b.b) << ","
                              << int(b.g) << "," << int(b.r) << "," << int(b.a);
            }
    EXPECT_TRUE(got.outsideIntact()) << what;
}

struct Size {
    int w, h;
};
// Odd sizes, tiny ones included: one and two pixels across have no interior.
const Size kSizes[] = {{1, 1}, {2, 2}, {1, 6},  {6, 1},  {2, 5},  {3, 3},
                       {4, 3}, {5, 4}, {17, 9}, {31, 7}, {64, 48}};

TEST(SketchMerges, MatchTheReferenceOnPaddedFramesWithPicturesOfAnotherStride) {
    const struct {
        const char* name;
        Merge fn;
        int id;
        Frame (*ref)(Frame, const Frame&);
    } cases[] = {{"classic", DoMergeSketch_Classic, 2205, refClassic},
                 {"canvas", DoMergeSketch_Canvas, 2204, refCanvas}};
    for (const auto& c : cases)
        for (const Size s : kSizes) {
            Frame f(s.w, s.h, 12), pic(s.w, s.h, 4);
            f.fillPattern(uint32_t(s.w * 31 + s.h));
            pic.fillPattern(uint32_t(s.w + 7 * s.h));
            const Frame picBefore = pic;
            const Frame want = c.ref(f, pic);
            Instance inst(c.id);
            ASSERT_EQ(inst.status(), 0);
            ASSERT_EQ(c.fn(f.image(), pic.image(), inst.get()), 0) << c.name;
            expectSame(f, want, c.name);
            EXPECT_EQ(pic.bytes(), picBefore.bytes()) << c.name;

            // Through the engine, on a fresh instance: the same pixels.
            Frame g(s.w, s.h, 12);
            g.fillPattern(uint32_t(s.w * 31 + s.h));
            Instance engine(c.id);
            ASSERT_EQ(ExcuteAmEffect(engine.get(), g.image(), pic.image()), 0) << c.name;
            expectSame(g, want, c.name);
        }
}

TEST(StylizeLooks, MatchTheReferenceOnPaddedFramesAndFreshInstances) {
    const struct {
        const char* name;
        Look fn;
        Frame (*ref)(Frame);
    } cases[] = {{"once", DoWarpOnce, refOnce},
                 {"crayon", DoWarpCrayon, refCrayon},
                 {"neon", DoWarpNeonLight, refNeon}};
    for (const auto& c : cases)
        for (const Size s : kSizes) {
            Frame f(s.w, s.h, 8);
            f.fillPattern(uint32_t(s.w * 13 + s.h));
            const Frame want = c.ref(f);
            // Any engine instance serves; its image-copy buffer was never filled.
            Instance inst(1025);
            ASSERT_EQ(inst.status(), 0);
            ASSERT_EQ(c.fn(f.image(), inst.get()), 0) << c.name;
            expectSame(f, want, c.name);
            // A second frame on the same instance gives the same result.
            Frame again(s.w, s.h, 8);
            again.fillPattern(uint32_t(s.w * 13 + s.h));
            ASSERT_EQ(c.fn(again.image(), inst.get()), 0) << c.name;
            expectSame(again, want, c.name);
        }
}

// A smoother picture than the pattern: soft gradients, where the 3 x 3 maxima and the
// neon's contrast take every branch of their formulas.
TEST(StylizeLooks, MatchTheReferenceOnGradients) {
    Frame f(40, 30, 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            f.set(x, y, {uint8_t(x * 6), uint8_t((x * y) % 256), uint8_t(y * 8), uint8_t(x + y)});
    const Look fns[] = {DoWarpOnce, DoWarpCrayon, DoWarpNeonLight};
    Frame (*refs[])(Frame) = {refOnce, refCrayon, refNeon};
    for (int i = 0; i < 3; ++i) {
        Frame g = f;
        Instance inst(1025);
        ASSERT_EQ(fns[i](g.image(), inst.get()), 0);
        expectSame(g, refs[i](f), "gradient");
    }
}

// The classic and the neon light on each of their loops (plain, SSE2, AVX2 where the
// processor has it), on frames wide enough for the vector rows, of odd widths round the
// vector and chunk sizes, with padded rows.
class SketchLoops : public testsupport::PinnedPathTest {};

TEST_P(SketchLoops, ClassicAndNeonMatchTheReference) {
    for (const Size s : {Size{34, 5}, Size{67, 9}, Size{131, 37}, Size{1030, 4}}) {
        Frame f(s.w, s.h, 20), pic(s.w, s.h, 8);
        f.fillPattern(uint32_t(s.w + 3 * s.h));
        pic.fillPattern(uint32_t(7 * s.w + s.h));
        Frame classic = f, neon = f;
        Instance a(2205), b(1025);
        ASSERT_EQ(DoMergeSketch_Classic(classic.image(), pic.image(), a.get()), 0);
        expectSame(classic, refClassic(f, pic), "classic");
        ASSERT_EQ(DoWarpNeonLight(neon.image(), b.get()), 0);
        expectSame(neon, refNeon(f), "neon");
    }
}

// A picture that shares the frame's memory is read as the plain loop reads it, each blue
// byte just before its pixel is written: here the picture starts one pixel before the
// frame, so each pixel takes the blue of its left neighbour's result.
TEST_P(SketchLoops, ClassicReadsAPictureInTheFramesMemoryAsThePlainLoop) {
    const int w = 70, h = 6, stride = w * 4;
    auto run = [&](morvane::VectorPath path) {
        std::vector<uint8_t> bytes(4 + std::size_t(stride) * h);
        uint32_t seed = 9;
        for (auto& v : bytes) v = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
        AME_IMAGE frame{32, w, h, 32, stride, stride * h, bytes.data() + 4};
        AME_IMAGE picture{32, w, h, 32, stride, stride * h, bytes.data()};
        Instance inst(2205);
        morvane::pinVectorPathForTests(path);
        EXPECT_EQ(DoMergeSketch_Classic(&frame, &picture, inst.get()), 0);
        return bytes;
    };
    const std::vector<uint8_t> plain = run(morvane::VectorPath::Plain);
    EXPECT_EQ(run(GetParam()), plain);
}

INSTANTIATE_TEST_SUITE_P(Loops, SketchLoops,
                         ::testing::Values(morvane::VectorPath::Plain, morvane::VectorPath::Sse2,
                                           morvane::VectorPath::Avx2),
                         [](const ::testing::TestParamInfo<morvane::VectorPath>& i) {
                             return std::string(i.param == morvane::VectorPath::Plain  ? "Plain"
                                                : i.param == morvane::VectorPath::Sse2 ? "Sse2"
                                                                                       : "Avx2");
                         });

TEST(SketchMerges, ClassicOnAUniformFrameWithBlue128IsWhite) {
    for (const Px colour : {Px{90, 120, 150, 7}, Px{0, 0, 0, 9}}) {
        Frame f(9, 7), pic(9, 7);
        f.fill(colour);
        pic.fill({128, 3, 250, 0});
        Instance inst(2205);
        ASSERT_EQ(DoMergeSketch_Classic(f.image(), pic.image(), inst.get()), 0);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) EXPECT_EQ(f.at(x, y), (Px{255, 255, 255, colour.a}));
    }
}

TEST(SketchMerges, ClassicBorderIsWhiteWhateverTheFrame) {
    Frame f(12, 8), pic(12, 8);
    f.fill({0, 0, 0, 40});
    pic.fill({0, 0, 0, 0});
    Instance inst(2205);
    ASSERT_EQ(DoMergeSketch_Classic(f.image(), pic.image(), inst.get()), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            if (!interior(x, y, 12, 8)) {
                EXPECT_EQ(f.at(x, y), (Px{255, 255, 255, 40})) << x << "," << y;
            }
}

uint8_t maskAt(const AME_INST* inst, const Frame& f, int x, int y) {
    return static_cast<const uint8_t*>(inst->imgBuf.pointer)[y * f.stride() + 4 * x];
}

TEST(SketchMerges, CanvasMaskAt640x360IsBuiltOnceAndRebuiltForANewSize) {
    Instance inst(2204);
    Frame f(640, 360, 0), pic(640, 360, 0);
    f.fillPattern(3);
    pic.fillPattern(4);
    const Frame frame1 = f;
    ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), pic.image()), 0);
    EXPECT_EQ(inst->changeBits & AME_CHANGE_SIZE, 0);
    const std::vector<int> want = refCanvasMask(640, 360);
    std::vector<uint8_t> first;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) {
            const int m = maskAt(inst.get(), f, x, y);
            first.push_back(uint8_t(m));
            const int d = int(std::sqrt(double((x - 320) * (x - 320) + (y - 180) * (y - 180))));
            if (d <= 73) {
                ASSERT_EQ(m, 240) << x << "," << y;
            }
            if (d >= 256) {
                ASSERT_EQ(m, 0) << x << "," << y;
            }
            ASSERT_LE(std::abs(m - want[y * 640 + x]), 1) << x << "," << y;
        }
    // The fade falls from 240 to 0 across the ring.
    EXPECT_GT(maskAt(inst.get(), f, 320 + 100, 180), maskAt(inst.get(), f, 320 + 200, 180));

    // Frame 2: the mask is reused unchanged and the output repeats.
    Frame g = frame1;
    ASSERT_EQ(ExcuteAmEffect(inst.get(), g.image(), pic.image()), 0);
    EXPECT_EQ(g.bytes(), f.bytes());
    for (int y = 0; y < 360; y += 7)
        for (int x = 0; x < 640; x += 5) ASSERT_EQ(maskAt(inst.get(), g, x, y), first[y * 640 + x]);

    // A new size rebuilds on its first frame.
    Frame small(100, 60, 0), smallPic(100, 60, 0);
    small.fillPattern(8);
    smallPic.fillPattern(9);
    const Frame want2 = refCanvas(small, smallPic);
    ASSERT_EQ(ExcuteAmEffect(inst.get(), small.image(), smallPic.image()), 0);
    expectSame(small, want2, "canvas after resize");
}

TEST(SketchMerges, CanvasCalledDirectlyRebuildsForAnotherGeometryWithoutTheChangeBit) {
    Instance inst(2204);
    Frame a(20, 10, 0), pa(20, 10, 0);
    a.fillPattern(1);
    pa.fillPattern(2);
    ASSERT_EQ(DoMergeSketch_Canvas(a.image(), pa.image(), inst.get()), 0);
    ASSERT_EQ(inst->changeBits & AME_CHANGE_SIZE, 0);
    // Larger frame, then the same size with a padded stride, then the unpadded stride again
    // (its rows fit the buffer the padded frame left): the change bit stays clear and the
    // mask is rebuilt all the same.
    for (const int pad : {0, 36, 0}) {
        Frame b(50, 40, pad), pb(50, 40, 0);
        b.fillPattern(5);
        pb.fillPattern(6);
        const Frame want = refCanvas(b, pb);
        ASSERT_EQ(DoMergeSketch_Canvas(b.image(), pb.image(), inst.get()), 0);
        expectSame(b, want, "canvas direct");
    }
}

TEST(StylizeLooks, CrayonCurveAndUniformGreyGiveTheDodgeAlone) {
    // B = 128 goes through the curve to 129; grey 182 everywhere gives k = 255, so each
    // channel is its dodge min(q * 256 / 182, 255).
    Frame f(5, 5);
    f.fill({128, 200, 200, 77});
    ASSERT_EQ(grey(f.at(0, 0)), 182);
    Instance inst(1025);
    ASSERT_EQ(DoWarpCrayon(f.image(), inst.get()), 0);
    EXPECT_EQ(inst->changeBits & AME_CHANGE_TABLES, 0);
    EXPECT_EQ(f.at(2, 2), (Px{129 * 256 / 182, 255, 255, 77}));
    EXPECT_EQ(f.at(0, 2), (Px{128, 200, 200, 77}));  // border kept
}

TEST(StylizeLooks, NeonOnUniformGreyIsBlackInsideAWhiteBorder) {
    Frame f(8, 6);
    f.fill({90, 90, 90, 12});
    Instance inst(1025);
    ASSERT_EQ(DoWarpNeonLight(f.image(), inst.get()), 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(f.at(x, y), (interior(x, y, 8, 6) ? Px{0, 0, 0, 12} : Px{255, 255, 255, 12}));
}

TEST(StylizeLooks, OnceOnAUniformFrameIsTheSoftLightOfItsLumaTinted) {
    // Y = 100, soft light(100, 254) = 159, tinted 118, 132, 140 and scaled.
    Frame f(6, 5);
    f.fill({100, 100, 100, 3});
    Instance inst(1025);
    ASSERT_EQ(DoWarpOnce(f.image(), inst.get()), 0);
    EXPECT_EQ(soft(100, 254), 159);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(f.at(x, y),
                      (interior(x, y, 6, 5) ? Px{89, 118, 138, 3} : Px{100, 100, 100, 3}));
}

TEST(SketchLooks, RefuseBadRecordsAndPicturesBeforeAnyWrite) {
    Frame f(7, 5), ok(7, 5), narrow(6, 5), shorter(7, 4), taller(7, 9);
    f.fillPattern(1);
    const Frame before = f;
    AME_IMAGE noBits = *ok.image();
    noBits.bits = nullptr;
    AME_IMAGE badStride = *ok.image();
    badStride.stride = 7 * 4 - 4;
    Instance inst(2204);
    AME_INST fake = *inst.get();
    fake.size = 0;
    for (const Merge fn : {DoMergeSketch_Classic, DoMergeSketch_Canvas}) {
        for (AME_IMAGE* pic : {static_cast<AME_IMAGE*>(nullptr), &noBits, &badStride,
                               narrow.image(), shorter.image()}) {
            EXPECT_EQ(fn(f.image(), pic, inst.get()), -3);
            EXPECT_EQ(f.bytes(), before.bytes());
        }
        EXPECT_EQ(fn(nullptr, ok.image(), inst.get()), -3);
        EXPECT_EQ(fn(f.image(), ok.image(), nullptr), -5);
        EXPECT_EQ(fn(f.image(), ok.image(), &fake), -5);
        EXPECT_EQ(f.bytes(), before.bytes());
        // A taller picture is read over the frame's rows only.
        Frame g = before;
        EXPECT_EQ(fn(g.image(), taller.image(), inst.get()), 0);
    }
    for (const Look fn : {DoWarpOnce, DoWarpCrayon, DoWarpNeonLight}) {
        EXPECT_EQ(fn(nullptr, inst.get()), -3);
        EXPECT_EQ(fn(&noBits, inst.get()), -3);
        EXPECT_EQ(fn(f.image(), nullptr), -5);
        EXPECT_EQ(fn(f.image(), &fake), -5);
        EXPECT_EQ(f.bytes(), before.bytes());
    }
}

class SketchMemory : public ::testing::Test {
protected:
    void TearDown() override { morvane::failEngineAllocationsForTests(0); }
};

TEST_F(SketchMemory, FailedBuffersLeaveTheFrameAndAnswerMinus6) {
    Frame f(9, 6), pic(9, 6);
    f.fillPattern(2);
    pic.fillPattern(3);
    const Frame before = f;
    for (const Merge fn : {DoMergeSketch_Classic, DoMergeSketch_Canvas}) {
        Instance inst(2204);
        morvane::failEngineAllocationsForTests(1);
        EXPECT_EQ(fn(f.image(), pic.image(), inst.get()), -6);
        EXPECT_EQ(f.bytes(), before.bytes());
    }
    for (const Look fn : {DoWarpOnce, DoWarpCrayon, DoWarpNeonLight}) {
        Instance inst(1025);
        morvane::failEngineAllocationsForTests(1);
        EXPECT_EQ(fn(f.image(), inst.get()), -6);
        EXPECT_EQ(f.bytes(), before.bytes());
    }
    // The crayon's second request, the image-copy buffer, fails as well.
    Instance crayon(1025);
    ASSERT_EQ(GetInstMem(crayon.get(), 1024, AME_CHANGE_TABLES) != nullptr, true);
    morvane::failEngineAllocationsForTests(1);
    EXPECT_EQ(DoWarpCrayon(f.image(), crayon.get()), -6);
    EXPECT_EQ(f.bytes(), before.bytes());
}

TEST_F(SketchMemory, CanvasRetriesTheRebuildAfterAFailure) {
    Frame f(30, 20), pic(30, 20);
    f.fillPattern(4);
    pic.fillPattern(5);
    const Frame want = refCanvas(f, pic);
    Instance inst(2204);
    // The image-copy buffer is had, the work memory is not.
    ASSERT_NE(GetInstImg(inst.get(), f.image()->dataSize), nullptr);
    morvane::failEngineAllocationsForTests(1);
    EXPECT_EQ(ExcuteAmEffect(inst.get(), f.image(), pic.image()), -6);
    EXPECT_NE(inst->changeBits & AME_CHANGE_SIZE, 0);
    morvane::failEngineAllocationsForTests(0);
    ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), pic.image()), 0);
    expectSame(f, want, "canvas retry");
}

}  // namespace
