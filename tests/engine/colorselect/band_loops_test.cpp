// The colour-band and hue-rotation frame loops: the SSE2 and AVX2 loops give the plain
// loop's bytes for every colour, on frames of odd widths with padded rows and canaries.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/colorselect/colorselect.h"
#include "support/engine_frame.h"
#include "helpers.h"
#include "morvane/colorselect.h"
#include "framework/vector_path.h"
#include "primitives/hsv_rows.h"

namespace {

using enginetest::Frame;
using morvane::VectorPath;

struct Operation {
    const char* what;
    std::function<int(AME_IMAGE*)> run;
};

// Keep and remove in each band shape (normal, lower feather past 0, band across 0, band
// moved down a turn), the rotated band, and the rotation of every hue.
std::vector<Operation> operations() {
    auto sel = [](int cls, uint32_t rgb) { return static_cast<tag_ACOLOR>(cls) << 24 | rgb; };
    return {
        {"keep red", [=](AME_IMAGE* f) { return PCKeepColor(f, sel(0, 0)); }},
        {"keep green", [=](AME_IMAGE* f) { return PCKeepColor(f, sel(3, 0)); }},
        {"keep purple", [=](AME_IMAGE* f) { return PCKeepColor(f, sel(6, 0)); }},
        {"remove purple 330", [=](AME_IMAGE* f) { return PCRemoveColor(f, sel(6, 0xFF0080)); }},
        {"remove red 350", [=](AME_IMAGE* f) { return PCRemoveColor(f, sel(0, 0xFF002A)); }},
        {"remove orange 10", [=](AME_IMAGE* f) { return PCRemoveColor(f, sel(1, 0xFF2A00)); }},
        {"remove green 120", [=](AME_IMAGE* f) { return PCRemoveColor(f, sel(3, 0x00FF00)); }},
        {"change kept red 360", [=](AME_IMAGE* f) { return PCChangeKept(f, sel(0, 0), 360); }},
        {"change kept green 77", [=](AME_IMAGE* f) { return PCChangeKept(f, sel(3, 0), 77); }},
        {"change all 0", [](AME_IMAGE* f) { return PCChangeAllColor(f, 0); }},
        {"change all 359", [](AME_IMAGE* f) { return PCChangeAllColor(f, 359); }},
    };
}

// Every colour once (the pixel index times an odd number, modulo 2^24), alpha varying.
Frame everyColour(int w, int h) {
    Frame f(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t i = static_cast<uint32_t>(y) * w + x;
            const uint32_t c = (i * 2654435761u) & 0xFFFFFFu;
            f.set(x, y,
                  {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                   static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(i * 7 + 3)});
        }
    return f;
}

Frame after(const Frame& source, const Operation& op, VectorPath loop, int* rc) {
    Frame f = source;
    morvane::pinVectorPathForTests(loop);
    *rc = op.run(f.image());
    morvane::unpinVectorPathForTests();
    return f;
}

class BandLoops : public ::testing::TestWithParam<VectorPath> {
protected:
    void SetUp() override {
        if (!morvane::vectorPathAvailable(GetParam())) GTEST_SKIP() << "loop not available here";
    }
    void TearDown() override { morvane::unpinVectorPathForTests(); }

    void expectPlainBytes(const Frame& source, const char* frame) {
        for (const Operation& op : operations()) {
            int rcPlain = 0, rc = 0;
            const Frame want = after(source, op, VectorPath::Plain, &rcPlain);
            const Frame got = after(source, op, GetParam(), &rc);
            EXPECT_EQ(rc, rcPlain) << op.what << " on " << frame;
            EXPECT_TRUE(got.bytes() == want.bytes()) << op.what << " on " << frame;
            EXPECT_TRUE(got.outsideIntact()) << op.what << " on " << frame;
        }
    }
};

TEST_P(BandLoops, EveryColourGivesThePlainLoopsBytes) {
    // 4099 x 4094 pixels: every colour, rows ending past whole vectors and whole blocks.
    expectPlainBytes(everyColour(4099, 4094), "every colour");
}

TEST_P(BandLoops, SmallAndOddFramesGiveThePlainLoopsBytes) {
    for (int w : {1, 2, 3, 7, 8, 9, 15, 16, 17, 63, 64, 65, 130}) {
        Frame f(w, 3, 4 * (w % 5) + 4);
        f.fillPattern(static_cast<uint32_t>(w));
        expectPlainBytes(f, ("width " + std::to_string(w)).c_str());
    }
    expectPlainBytes(cstest::hueFrame(), "one pixel of every hue");
}

INSTANTIATE_TEST_SUITE_P(FrameLoops, BandLoops,
                         ::testing::Values(VectorPath::Sse2, VectorPath::Avx2),
                         [](const ::testing::TestParamInfo<VectorPath>& i) {
                             return i.param == VectorPath::Sse2 ? "Sse2" : "Avx2";
                         });

}  // namespace
