// The merge frame loops (byte, SSE2, AVX2) against the blends' formulas: every loop pinned
// in turn must give every byte of the formula, keep alpha, and touch nothing past a row's
// pixels, at sizes whose rows end inside a vector, with strides past width * 4 and a
// picture taller than the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/engine_frame.h"
#include "engine/merges/merge_loop.h"
#include "framework/vector_path.h"
#include "engine/merges/merges.h"
#include "plugin/reset.h"
#include "support/vector_paths.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;
using morvane::VectorPath;

using Routine = int (*)(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
using Formula = int (*)(int f, int p);

struct Blend {
    const char* name;
    Routine routine;
    Formula formula;
};

const Blend kBlends[] = {
    {"multiply", DoMultiply, [](int f, int p) { return (f * p + 255) >> 8; }},
    {"linear dodge", DoLinearDodge, [](int f, int p) { return std::min(f + p, 255); }},
    {"darker", DoDarker, [](int f, int p) { return std::min(f, p); }},
    {"brighter", DoBrighter, [](int f, int p) { return std::max(f, p); }},
    {"screen", DoScreen, [](int f, int p) { return 255 - (((255 - f) * (255 - p) + 255) >> 8); }},
    {"linear light", DoLinearLight,
     [](int f, int p) { return std::min(std::max(f + 2 * p - 255, 0), 255); }},
};

int flatColour(int f, int c, int a) { return (f * (256 - a) + c * a) >> 8; }

class MergeLoops : public testsupport::PinnedPathTest {
protected:
    void SetUp() override {
        morvane::resetProcessStateForTests();
        PinnedPathTest::SetUp();
    }
};

// Every colour byte of out is formula(frame byte, picture byte); alpha, row padding and the
// canary are as they were.
void expectBlend(const Blend& b, const Frame& before, const Frame& out, const Frame& picture) {
    int wrong = 0;
    for (int y = 0; y < out.height() && wrong < 5; ++y)
        for (int x = 0; x < out.width() && wrong < 5; ++x) {
            const Px f = before.at(x, y), p = picture.at(x, y), got = out.at(x, y);
            const int fb[3] = {f.b, f.g, f.r}, pb[3] = {p.b, p.g, p.r};
            const int gb[3] = {got.b, got.g, got.r};
            for (int c = 0; c < 3; ++c)
                if (gb[c] != b.formula(fb[c], pb[c])) {
                    ADD_FAILURE() << b.name << " " << out.width() << "x" << out.height() << " at "
                                  << x << "," << y << " f " << fb[c] << " p " << pb[c] << " gives "
                                  << gb[c];
                    ++wrong;
                }
            if (got.a != f.a) {
                ADD_FAILURE() << b.name << ": alpha changed at " << x << "," << y;
                ++wrong;
            }
        }
    EXPECT_TRUE(out.outsideIntact()) << b.name << " " << out.width() << "x" << out.height();
}

TEST_P(MergeLoops, PlainBlendsGiveEveryPairItsFormula) {
    // Frame byte x and picture byte y in B, the two swapped in G, and R with a picture byte
    // stepping by 3: each channel meets all 65536 pairs.
    Frame frame(256, 256, 12), picture(256, 256, 20);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            frame.set(x, y, {uint8_t(x), uint8_t(y), uint8_t(255 - x), uint8_t(x * 31 + y * 17)});
            picture.set(x, y, {uint8_t(y), uint8_t(x), uint8_t((y + 3 * x) & 255), uint8_t(x ^ y)});
        }
    for (const Blend& b : kBlends) {
        Frame out = frame;
        const Frame pictureBefore = picture;
        ASSERT_EQ(b.routine(out.image(), picture.image(), nullptr), 0) << b.name;
        expectBlend(b, frame, out, picture);
        EXPECT_EQ(picture.bytes(), pictureBefore.bytes()) << b.name << " wrote the picture";
    }
}

TEST_P(MergeLoops, RowsEndingInsideAVectorAndOwnStrides) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1, 1},  {3, 1},  {1, 3},  {2, 2},  {7, 5},  {9, 2},
                          {15, 3}, {17, 4}, {31, 2}, {33, 3}, {45, 3}, {100, 2}};
    for (const Size s : sizes) {
        Frame frame(s.w, s.h, 12);
        Frame picture(s.w, s.h + 2, 36);  // taller than the frame, with its own stride
        frame.fillPattern(3 + s.w);
        picture.fillPattern(11 + s.h);
        for (const Blend& b : kBlends) {
            Frame out = frame;
            ASSERT_EQ(b.routine(out.image(), picture.image(), nullptr), 0) << b.name;
            expectBlend(b, frame, out, picture);
        }
        for (int a : {0, 1, 128, 255}) {
            Instance inst(2049);
            inst->color[0] = 255;
            inst->color[1] = 7;
            inst->color[2] = 130;
            inst->color[3] = static_cast<uint8_t>(a);
            Frame out = frame;
            ASSERT_EQ(DoMergeColor(out.image(), inst.get()), 0);
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x) {
                    const Px f = frame.at(x, y), got = out.at(x, y);
                    const Px want = {uint8_t(flatColour(f.b, 255, a)),
                                     uint8_t(flatColour(f.g, 7, a)),
                                     uint8_t(flatColour(f.r, 130, a)), f.a};
                    ASSERT_EQ(got, want)
                        << s.w << "x" << s.h << " at " << x << "," << y << " a " << a;
                }
            EXPECT_TRUE(out.outsideIntact()) << s.w << "x" << s.h;
        }
    }
}

// The flat colour's 16-bit lanes hold f * (256 - a) + c * a for every frame byte, colour
// byte and opacity: all 256^3 triples, with alpha passed through.
TEST_P(MergeLoops, FlatColourEveryByteColourAndOpacity) {
    Instance inst(2049);
    Frame frame(256, 1, 12);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            for (int x = 0; x < 256; ++x)
                frame.set(x, 0, {uint8_t(x), uint8_t(255 - x), uint8_t(x * 7), uint8_t(x + a)});
            inst->color[0] = static_cast<uint8_t>(c);
            inst->color[1] = static_cast<uint8_t>(255 - c);
            inst->color[2] = static_cast<uint8_t>(c * 3);
            inst->color[3] = static_cast<uint8_t>(a);
            ASSERT_EQ(DoMergeColor(frame.image(), inst.get()), 0);
            for (int x = 0; x < 256; ++x) {
                const Px want = {
                    uint8_t(flatColour(x, c, a)), uint8_t(flatColour(255 - x, 255 - c, a)),
                    uint8_t(flatColour((x * 7) & 255, (c * 3) & 255, a)), uint8_t(x + a)};
                ASSERT_EQ(frame.at(x, 0), want) << "f " << x << " c " << c << " a " << a;
            }
        }
    EXPECT_TRUE(frame.outsideIntact());
}

INSTANTIATE_TEST_SUITE_P(FrameLoops, MergeLoops,
                         ::testing::Values(VectorPath::Plain, VectorPath::Sse2, VectorPath::Avx2),
                         [](const ::testing::TestParamInfo<VectorPath>& i) {
                             return i.param == VectorPath::Plain  ? "Plain"
                                    : i.param == VectorPath::Sse2 ? "Sse2"
                                                                  : "Avx2";
                         });

}  // namespace
