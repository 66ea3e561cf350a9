// Colour-tune curve presets, the grey-from-green look and the old-photo merge, against
// per-pixel references on padded frames with canaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/engine_frame.h"
#include "framework/vector_path.h"
#include "looks/colortune.h"
#include "morvane/primitives.h"
#include "morvane/tonetables.h"
#include "support/vector_paths.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

// Blend references: the mode's value v of base b and blend s, mixed in at opacity/256 with
// a flooring step toward v.
enum class Mode { None, Overlay, Multiply, Screen };

int modeValue(Mode m, int b, int s) {
    switch (m) {
        case Mode::Overlay:
            return b < 128 ? (s * b) >> 7 : 255 - (((255 - s) * (255 - b)) >> 7);
        case Mode::Multiply:
            return (s * b + 255) >> 8;
        case Mode::Screen:
            return 255 - (((255 - s) * (255 - b)) >> 8);
        case Mode::None:
            break;
    }
    return b;
}

// Full opacity returns v directly. Otherwise the step is floored by hand, because C++ division
// truncates toward zero. At opacity 128, going from 10 to 11 gives 128 / 256 = 0 and stays at 10,
// while going from 10 to 9 gives -(383 / 256) = -1 and reaches 9.
int mixIn(int b, int v, int opacity) {
    if (opacity == 256) return v;
    const int d = (v - b) * opacity;
    return b + (d >= 0 ? d / 256 : -((-d + 255) / 256));
}

using MergeFn = int (*)(AME_IMAGE*, AME_IMAGE*, AME_INST*);
using FilterFn = int (*)(AME_IMAGE*, AME_INST*);

struct CurveCase {
    const char* name;
    MergeFn merge;         // merge form, or null
    FilterFn filter;       // filter form, or null
    const int *b, *g, *r;  // null: no curves
    Mode mode;
    int opacity;
};

const CurveCase kCurveCases[] = {
    {"ZhouTian", nullptr, DoColorTune_ZhouTian, g_TuneMap_ZhouTianBlue, g_TuneMap_ZhouTianGreen,
     g_TuneMap_ZhouTianRed, Mode::None, 0},
    {"Romantic", nullptr, DoColorTune_Romantic, g_TuneMap_JianChongBlue, g_TuneMap_JianChongGreen,
     g_TuneMap_JianChongRed, Mode::None, 0},
    {"JingPing", nullptr, DoColorTune_JingPing, g_TuneMap_JingPingBlue, g_TuneMap_JingPingGreen,
     g_TuneMap_JingPingRed, Mode::None, 0},
    {"CuShan", nullptr, DoColorTune_CuShan, g_TuneMap_CuShanBlue, g_TuneMap_CuShanGreen,
     g_TuneMap_CuShanRed, Mode::None, 0},
    {"YaXi", DoColorTune_YaXi, nullptr, g_TuneMap_YaXiBlue, g_TuneMap_YaXiGreen_Red,
     g_TuneMap_YaXiGreen_Red, Mode::Overlay, 154},
    {"LianTai", DoColorTune_LianTai, nullptr, g_TuneMap_LianTai, g_TuneMap_LianTai,
     g_TuneMap_LianTai, Mode::Overlay, 64},
    {"HongTian", DoColorTune_HongTian, nullptr, g_TuneMap_HongTianBlue, g_TuneMap_HongTianGreen,
     g_TuneMap_HongTianRed, Mode::Overlay, 256},
    {"HuangTu", DoColorTune_HuangTu, nullptr, g_TuneMap_HongTianBlue, g_TuneMap_HongTianGreen,
     g_TuneMap_HongTianRed, Mode::Multiply, 154},
    {"JianChong", DoColorTune_JianChong, nullptr, g_TuneMap_JianChongBlue, g_TuneMap_JianChongGreen,
     g_TuneMap_JianChongRed, Mode::Overlay, 256},
    {"YangFang", DoColorTune_YangFang, nullptr, g_TuneMap_YangFangBlue, g_TuneMap_YangFangGreen,
     g_TuneMap_YangFangRed, Mode::Overlay, 256},
    {"CongDe", DoColorTune_CongDe, nullptr, g_TuneMap_CongDeBlue, g_TuneMap_CongDeGreen,
     g_TuneMap_CongDeRed, Mode::Overlay, 128},
    {"DanGui", DoColorTune_DanGui, nullptr, g_TuneMap_DanGuiBlue, g_TuneMap_DanGuiGreen,
     g_TuneMap_DanGuiRed, Mode::Overlay, 256},
    {"TongMu", DoColorTune_TongMu, nullptr, nullptr, nullptr, nullptr, Mode::Screen, 192},
    {"HuTang", DoColorTune_HuTang, nullptr, g_TuneMap_HuTangBlue, g_TuneMap_HuTangGreen,
     g_TuneMap_HuTangRed, Mode::Overlay, 128},
};

// A filter preset has no picture parameter, so pic is dropped for those rows.
int runCase(const CurveCase& c, Frame& f, AME_IMAGE* pic, AME_INST* inst) {
    return c.merge ? c.merge(f.image(), pic, inst) : c.filter(f.image(), inst);
}

// The expected frame: curves on B, G, R, then (with a picture) the blend; A kept.
Frame expectedCurves(const CurveCase& c, const Frame& src, Frame* pic) {
    // Starting from a copy keeps the source's size and row padding, so the whole buffers can be
    // compared afterwards.
    Frame out = src;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            Px p = src.at(x, y);
            // The curves must come first: the blend below takes the curved value as its base, not
            // the source value.
            if (c.b) p = {uint8_t(c.b[p.b]), uint8_t(c.g[p.g]), uint8_t(c.r[p.r]), p.a};
            if (pic != nullptr && c.mode != Mode::None) {
                const Px s = pic->at(x, y);
                p.b = uint8_t(mixIn(p.b, modeValue(c.mode, p.b, s.b), c.opacity));
                p.g = uint8_t(mixIn(p.g, modeValue(c.mode, p.g, s.g), c.opacity));
                p.r = uint8_t(mixIn(p.r, modeValue(c.mode, p.r, s.r), c.opacity));
            }
            out.set(x, y, p);
        }
    return out;
}

// Every curve preset, with a picture of the frame's size (blended), of another size or
// missing (curves only), on padded rows and on rows not a whole number of pixels apart.
TEST(ColourTuneCurves, PresetsMatchReferenceAndSkipUnfittingPictures) {
    Instance inst(67);
    ASSERT_EQ(inst.status(), 0);
    for (const CurveCase& c : kCurveCases) {
        SCOPED_TRACE(c.name);
        // Frame pads 0, 12 and 3 go with picture pads 20, 1 and 1, so the two strides differ in
        // every round. Code that stepped through the picture with the frame's stride would read
        // wrong pixels and fail.
        for (int pad : {0, 12, 3}) {
            Frame src(7, 5, pad);
            src.fillPattern(3);
            Frame pic(7, 5, pad == 0 ? 20 : 1);
            pic.fillPattern(9);
            // Each of these differs from the 7x5 frame in one dimension only, so a check of just
            // the width or just the height would let one of them through.
            Frame wider(8, 5), shorter(7, 4);
            wider.fillPattern(4);
            shorter.fillPattern(5);

            Frame f = src;
            ASSERT_EQ(runCase(c, f, pic.image(), inst.get()), 0);
            EXPECT_EQ(f.bytes(), expectedCurves(c, src, &pic).bytes()) << "pad " << pad;
            EXPECT_TRUE(f.outsideIntact());

            // The remaining cases are about the picture argument, which the filter forms do not
            // take.
            if (c.merge == nullptr) continue;
            for (Frame* other : {&wider, &shorter}) {
                f = src;
                const Frame before = *other;
                // A picture that does not fit is no error for these presets: they return 0 and
                // apply the curves alone. For the row without curves that means an unchanged
                // frame.
                ASSERT_EQ(runCase(c, f, other->image(), inst.get()), 0);
                EXPECT_EQ(f.bytes(), expectedCurves(c, src, nullptr).bytes());
                EXPECT_EQ(other->bytes(), before.bytes());
            }
            f = src;
            if (c.b == nullptr) {
                // The screen-only preset needs its picture.
                EXPECT_EQ(runCase(c, f, nullptr, inst.get()), -4);
                EXPECT_EQ(f.bytes(), src.bytes());
            } else {
                ASSERT_EQ(runCase(c, f, nullptr, inst.get()), 0);
                EXPECT_EQ(f.bytes(), expectedCurves(c, src, nullptr).bytes());
            }
        }
    }
}

TEST(ColourTuneCurves, HuangTuAndHongTianShareCurvesAndDifferInTheBlend) {
    Instance inst(2193);
    Frame src(5, 3), pic(5, 3);
    src.fillPattern(11);
    pic.fillPattern(12);
    Frame a = src, b = src;
    ASSERT_EQ(DoColorTune_HuangTu(a.image(), nullptr, inst.get()), 0);
    ASSERT_EQ(DoColorTune_HongTian(b.image(), nullptr, inst.get()), 0);
    // Without a picture only the curves act, and both presets use the same three tables. With one,
    // Multiply at 154 and Overlay at 256 must part.
    EXPECT_EQ(a.bytes(), b.bytes());
    a = src;
    b = src;
    ASSERT_EQ(DoColorTune_HuangTu(a.image(), pic.image(), inst.get()), 0);
    ASSERT_EQ(DoColorTune_HongTian(b.image(), pic.image(), inst.get()), 0);
    EXPECT_NE(a.bytes(), b.bytes());
}

// Refused arguments leave the frame as it was.
TEST(ColourTuneCurves, BadArgumentsAreRefusedUntouched) {
    Instance inst(67);
    Frame src(4, 3), pic(4, 3);
    src.fillPattern(2);
    pic.fillPattern(6);
    AME_INST notInstance = *inst.get();
    notInstance.size = 100;
    for (const CurveCase& c : kCurveCases) {
        SCOPED_TRACE(c.name);
        Frame f = src;
        EXPECT_EQ(
            c.merge ? c.merge(nullptr, pic.image(), inst.get()) : c.filter(nullptr, inst.get()),
            -4);
        EXPECT_EQ(runCase(c, f, pic.image(), nullptr), -4);
        EXPECT_EQ(runCase(c, f, pic.image(), &notInstance), -5);
        AME_IMAGE narrow = *f.image();
        narrow.stride = 4 * 4 - 1;
        EXPECT_EQ(
            c.merge ? c.merge(&narrow, pic.image(), inst.get()) : c.filter(&narrow, inst.get()),
            -3);
        EXPECT_EQ(f.bytes(), src.bytes());
    }
}

// The filter ids run their presets through the engine.
TEST(ColourTuneCurves, FilterIdsRunThePresets) {
    const struct {
        int id;
        FilterFn fn;
    } ids[] = {{67, DoColorTune_ZhouTian}, {68, DoColorTune_Romantic}, {69, DoColorTune_JingPing}};
    for (const auto& e : ids) {
        // Separate instances keep anything stored by the engine run from reaching the direct call.
        Instance inst(e.id), direct(e.id);
        Frame f(9, 4), g(9, 4);
        f.fillPattern(e.id);
        g.fillPattern(e.id);
        ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
        ASSERT_EQ(e.fn(g.image(), direct.get()), 0);
        EXPECT_EQ(f.bytes(), g.bytes()) << e.id;
    }
}

// The merge ids run their presets and the old photo through the engine's merge dispatcher.
TEST(ColourTuneCurves, MergeIdsRunTheLooks) {
    const struct {
        int id;
        MergeFn fn;
    } ids[] = {{2193, DoColorTune_HuangTu},  {2194, DoColorTune_CongDe},
               {2195, DoColorTune_HuTang},   {2196, DoColorTune_DanGui},
               {2197, DoColorTune_HongTian}, {2203, DoOldTimePhoto_QM}};
    for (const auto& e : ids) {
        Instance inst(e.id), direct(e.id);
        Frame f(9, 4), g(9, 4), pic(9, 4, 8);
        f.fillPattern(e.id);
        g.fillPattern(e.id);
        pic.fillPattern(e.id + 1);
        const Frame src = f;
        ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), pic.image()), 0) << e.id;
        ASSERT_EQ(e.fn(g.image(), pic.image(), direct.get()), 0);
        EXPECT_EQ(f.bytes(), g.bytes()) << e.id;
        EXPECT_NE(f.bytes(), src.bytes()) << e.id;
    }
}

TEST(ColourTuneJiaoYuan, GreenBecomesGreyAlphaKept) {
    for (int pad : {0, 5}) {
        Frame f(6, 3, pad);
        f.fillPattern(8);
        const Frame src = f;
        ASSERT_EQ(DoColorTune_JiaoYuan(f.image()), 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) {
                const Px s = src.at(x, y);
                // Green is copied as it is, with no weighting of the three channels, so the match
                // has to be exact.
                EXPECT_EQ(f.at(x, y), (Px{s.g, s.g, s.g, s.a}));
            }
        EXPECT_TRUE(f.outsideIntact());
    }
    EXPECT_EQ(DoColorTune_JiaoYuan(nullptr), -4);
}

// ---- Old photo --------------------------------------------------------------------------

// Separable Gaussian of radius 12, sigma 10 with replicated edges, each pass (sum >> 10).
std::vector<Px> naiveBlur(const Frame& src) {
    const int r = 12, w = src.width(), h = src.height();
    float slots[2 * r + 1];
    GenerateGuassianKernel_1D(slots, r, 10.0f);
    uint32_t k[2 * r + 1];
    std::memcpy(k, slots, sizeof k);
    std::vector<Px> in(size_t(w) * h), mid(in.size()), out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) in[size_t(y) * w + x] = src.at(x, y);
    auto pass = [&](const std::vector<Px>& a, std::vector<Px>& b, bool horizontal) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t s[3] = {0, 0, 0};
                for (int j = -r; j <= r; ++j) {
                    const int xx = horizontal ? std::clamp(x + j, 0, w - 1) : x;
                    const int yy = horizontal ? y : std::clamp(y + j, 0, h - 1);
                    const Px p = a[size_t(yy) * w + xx];
                    s[0] += k[j + r] * p.b;
                    s[1] += k[j + r] * p.g;
                    s[2] += k[j + r] * p.r;
                }
                b[size_t(y) * w + x] = {uint8_t(s[0] >> 10), uint8_t(s[1] >> 10),
                                        uint8_t(s[2] >> 10), 255};
            }
    };
    pass(in, mid, true);
    pass(mid, out, false);
    return out;
}

// The weights add up to 255, and adding 255 before the shift lets each grey level map to itself:
// 199 gives (50745 + 255) >> 8 = 199. L is then limited to 50..200 and spread over 0..255, so 199
// becomes 149 * 255 / 150 = 253.
int stretchOf(Px p) {
    const int luma = 76 * p.r + 150 * p.g + 29 * p.b;
    const int l = std::clamp((luma + 255) >> 8, 50, 200);
    return ((l - 50) * 255) / 150;
}

Frame expectedOldPhoto(const Frame& src, const Frame& pic) {
    const std::vector<Px> blur = naiveBlur(src);
    Frame out = src;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const Px b = blur[size_t(y) * src.width() + x];
            // The stretch comes from the sharp source pixel, not the blurred one, and the same
            // value goes into all three channels.
            const int s = stretchOf(src.at(x, y));
            const Px o = pic.at(x, y);
            auto ch = [&](int blurred, int over) {
                const int v = (blurred + s) >> 1;
                // The weights total 255 but the shift divides by 256, so white under a fully
                // transparent picture comes out as 65025 >> 8 = 254.
                return uint8_t((over * o.a + v * (255 - o.a)) >> 8);
            };
            out.set(x, y, {ch(b.b, o.b), ch(b.g, o.g), ch(b.r, o.r), 255});
        }
    return out;
}

TEST(ColourTuneOldPhoto, MatchesBlurStretchAndAlphaBlend) {
    for (int pad : {0, 8, 3}) {
        Instance inst(2203);
        Frame f(9, 7, pad), pic(9, 7, pad == 0 ? 0 : 4);
        f.fillPattern(21);
        pic.fillPattern(22);
        const Frame src = f;
        ASSERT_EQ(DoOldTimePhoto_QM(f.image(), pic.image(), inst.get()), 0);
        EXPECT_EQ(f.bytes(), expectedOldPhoto(src, pic).bytes()) << "pad " << pad;
        EXPECT_TRUE(f.outsideIntact());
    }
}

// Uniform frames under a transparent picture: the stretch of the luma 76 R + 150 G + 29 B.
TEST(ColourTuneOldPhoto, LumaStretchLimits) {
    const struct {
        Px colour;
        int stretch;
    } cases[] = {
        {{250, 37, 0, 255}, 0},       // Y = 12800: L = 50
        {{175, 51, 1, 255}, 1},       // Y = 12801: L = 51
        {{199, 199, 199, 9}, 253},    // L = 199
        {{200, 200, 200, 255}, 255},  // L = 200
        {{255, 255, 255, 0}, 255},   {{0, 0, 0, 255}, 0},
    };
    for (const auto& c : cases) {
        Instance inst(2203);
        Frame f(5, 4), pic(5, 4);
        f.fill(c.colour);
        pic.fill({0, 0, 0, 0});
        ASSERT_EQ(stretchOf(c.colour), c.stretch);
        const Frame want = expectedOldPhoto(f, pic);
        ASSERT_EQ(DoOldTimePhoto_QM(f.image(), pic.image(), inst.get()), 0);
        EXPECT_EQ(f.bytes(), want.bytes());
    }
    // Black under a transparent picture stays black, now opaque.
    Instance inst(2203);
    Frame f(3, 3), pic(3, 3);
    f.fill({0, 0, 0, 17});
    pic.fill({200, 100, 50, 0});
    ASSERT_EQ(DoOldTimePhoto_QM(f.image(), pic.image(), inst.get()), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(f.at(x, y), (Px{0, 0, 0, 255}));
}

// The old photo on each of its loops, on frames of odd sizes round the vector widths, the
// column strips and the bands of rows, taller and wider than the kernel and not.
class OldPhotoLoops : public testsupport::PinnedPathTest {};

TEST_P(OldPhotoLoops, MatchBlurStretchAndAlphaBlend) {
    const struct {
        int w, h, pad;
    } sizes[] = {{1, 1, 0}, {3, 40, 4}, {40, 30, 0}, {67, 41, 12}, {300, 3, 0}, {520, 13, 8}};
    for (const auto& s : sizes) {
        Instance inst(2203);
        Frame f(s.w, s.h, s.pad), pic(s.w, s.h, 4);
        f.fillPattern(uint32_t(s.w + s.h));
        pic.fillPattern(uint32_t(s.w * s.h));
        const Frame src = f;
        ASSERT_EQ(DoOldTimePhoto_QM(f.image(), pic.image(), inst.get()), 0);
        EXPECT_EQ(f.bytes(), expectedOldPhoto(src, pic).bytes()) << s.w << "x" << s.h;
        EXPECT_TRUE(f.outsideIntact());
    }
}

// A picture that is the frame itself, or its memory a row further on, is blended after
// every row is written, as the plain loop always did.
TEST_P(OldPhotoLoops, PictureInTheFramesMemoryIsBlendedLast) {
    const int w = 45, h = 30, stride = w * 4;
    for (const int offset : {0, stride}) {
        auto run = [&](morvane::VectorPath path) {
            std::vector<uint8_t> bytes(std::size_t(stride) * (h + 1));
            uint32_t seed = 5;
            for (auto& v : bytes) v = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
            AME_IMAGE frame{32, w, h, 32, stride, stride * h, bytes.data()};
            AME_IMAGE picture{32, w, h, 32, stride, stride * h, bytes.data() + offset};
            Instance inst(2203);
            morvane::pinVectorPathForTests(path);
            EXPECT_EQ(DoOldTimePhoto_QM(&frame, &picture, inst.get()), 0);
            return bytes;
        };
        const std::vector<uint8_t> plain = run(morvane::VectorPath::Plain);
        EXPECT_EQ(run(GetParam()), plain) << "offset " << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, OldPhotoLoops,
                         ::testing::Values(morvane::VectorPath::Plain, morvane::VectorPath::Sse2,
                                           morvane::VectorPath::Avx2),
                         [](const ::testing::TestParamInfo<morvane::VectorPath>& i) {
                             return std::string(i.param == morvane::VectorPath::Plain  ? "Plain"
                                                : i.param == morvane::VectorPath::Sse2 ? "Sse2"
                                                                                       : "Avx2");
                         });

TEST(ColourTuneOldPhoto, RefusesMissingOrUnfittingPicturesAndMissingMemory) {
    Instance inst(2203);
    Frame src(6, 4);
    src.fillPattern(5);
    Frame narrow(5, 4), shorter(6, 3), fits(6, 4);
    Frame f = src;
    EXPECT_EQ(DoOldTimePhoto_QM(f.image(), nullptr, inst.get()), -4);
    // Unlike the curve merges, which skip a picture of the wrong size, this look refuses it with
    // -3.
    EXPECT_EQ(DoOldTimePhoto_QM(f.image(), narrow.image(), inst.get()), -3);
    EXPECT_EQ(DoOldTimePhoto_QM(f.image(), shorter.image(), inst.get()), -3);
    AME_IMAGE bad = *fits.image();
    // One byte less than four full rows, so the size fits but the data does not.
    bad.dataSize = bad.stride * 4 - 1;
    EXPECT_EQ(DoOldTimePhoto_QM(f.image(), &bad, inst.get()), -3);
    EXPECT_EQ(DoOldTimePhoto_QM(nullptr, fits.image(), inst.get()), -4);
    EXPECT_EQ(DoOldTimePhoto_QM(f.image(), fits.image(), nullptr), -4);
    EXPECT_EQ(f.bytes(), src.bytes());

    // A new instance, so that no buffer kept from earlier calls can spare this one its allocation.
    Instance fresh(2203);
    morvane::failEngineAllocationsForTests(1);
    EXPECT_EQ(DoOldTimePhoto_QM(f.image(), fits.image(), fresh.get()), -6);
    // The setting is global and must be cleared before any other test runs. The check above is an
    // EXPECT, so this line is reached even when it fails.
    morvane::failEngineAllocationsForTests(0);
    EXPECT_EQ(f.bytes(), src.bytes());
}

}  // namespace
