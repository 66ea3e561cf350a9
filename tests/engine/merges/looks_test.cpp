// The picture looks of the merge family against naive references on odd sizes with padded
// rows, and their telling cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/engine_frame.h"
#include "engine/merges/merges.h"
#include "plugin/reset.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

class MergeLooks : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
};

// Expected B, G, R of one pixel from the frame pixel and the picture pixel.
using PixelRef = std::function<void(const Px& f, const Px& p, int out[3])>;

void expectLook(int id, const PixelRef& ref, int w = 33, int h = 17, int subMode = -100) {
    Instance inst(id);
    if (subMode != -100) inst->subMode = subMode;
    Frame f(w, h, 8), pic(w, h, 4);
    f.fillPattern(static_cast<uint32_t>(id));
    pic.fillPattern(77);
    const Frame before = f;
    ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), pic.image()), 0) << id;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int want[3];
            ref(before.at(x, y), pic.at(x, y), want);
            const Px got = f.at(x, y);
            ASSERT_EQ(got.b, want[0]) << id << " at " << x << "," << y;
            ASSERT_EQ(got.g, want[1]) << id << " at " << x << "," << y;
            ASSERT_EQ(got.r, want[2]) << id << " at " << x << "," << y;
            ASSERT_EQ(got.a, before.at(x, y).a) << id;
        }
    EXPECT_TRUE(f.outsideIntact()) << id;
}

int screenLevel(int f, int k) {
    const int q = 4 * (f >> 2);
    return 255 - (((255 - q) * (255 - k) + 255) >> 8);
}

TEST_F(MergeLooks, OldTvAndBurntPaperUseTheFrameLuminance) {
    expectLook(2063, [](const Px& f, const Px& p, int out[3]) {
        const int y = (f.b + 2 * f.g + f.r) >> 2;
        const int c[3] = {p.b, p.g, p.r};
        for (int i = 0; i < 3; ++i) out[i] = (c[i] * y + 255) >> 8;
    });
    expectLook(2186, [](const Px& f, const Px& p, int out[3]) {
        const int y = (f.b + 2 * f.g + f.r) >> 2;
        const int c[3] = {p.b, p.g, p.r};
        for (int i = 0; i < 3; ++i) {
            const int s = y + c[i];
            out[i] = s <= 255 ? 0 : std::min(((s - 255) * 85196) >> 16, 255);
        }
    });
}

TEST_F(MergeLooks, StencilPosterAndNoriScreenTheirPresetColour) {
    const int presets[][4] = {{2064, 36, 55, 225}, {2065, 70, 235, 50}, {2066, 235, 70, 40}};
    for (const auto& k : presets)
        expectLook(k[0], [&k](const Px& f, const Px& p, int out[3]) {
            const int fc[3] = {f.b, f.g, f.r}, pc[3] = {p.b, p.g, p.r};
            for (int i = 0; i < 3; ++i) out[i] = (screenLevel(fc[i], k[1 + i]) * pc[i] + 255) >> 8;
        });
    const int nori[][4] = {{2187, 70, 40, 245}, {2188, 36, 155, 205}, {2189, 143, 81, 40}};
    for (const auto& k : nori)
        expectLook(k[0], [&k](const Px& f, const Px& p, int out[3]) {
            const int fc[3] = {f.b, f.g, f.r}, pc[3] = {p.b, p.g, p.r};
            for (int i = 0; i < 3; ++i)
                out[i] = std::max(screenLevel(fc[i], k[1 + i]) + pc[i] - 255, 0);
        });
}

TEST_F(MergeLooks, GraffitoLetsTheNamedChannelThroughDarkPixels) {
    for (int id = 2067; id <= 2070; ++id) {
        const int channel = 2070 - id;
        expectLook(id, [channel](const Px& f, const Px& p, int out[3]) {
            const bool bright = f.b + f.g + f.r >= 382;
            const int pc[3] = {p.b, p.g, p.r};
            for (int i = 0; i < 3; ++i) out[i] = (bright || i == channel) ? pc[i] : 0;
        });
    }
    // A subMode no initialiser writes lets no channel through, as 3 does.
    for (int bad : {-1, 4, 1000})
        expectLook(
            2067,
            [](const Px& f, const Px& p, int out[3]) {
                const bool bright = f.b + f.g + f.r >= 382;
                out[0] = bright ? p.b : 0;
                out[1] = bright ? p.g : 0;
                out[2] = bright ? p.r : 0;
            },
            33, 17, bad);
    // The threshold: a sum of 381 is dark, 382 bright.
    Instance inst(2067);
    Frame f(2, 1), pic(2, 1);
    f.set(0, 0, {127, 127, 127, 9});
    f.set(1, 0, {128, 127, 127, 9});
    pic.fill({200, 100, 50, 0});
    ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), pic.image()), 0);
    EXPECT_EQ(f.at(0, 0), (Px{0, 0, 0, 9}));
    EXPECT_EQ(f.at(1, 0), (Px{200, 100, 50, 9}));
}

TEST_F(MergeLooks, PencilSketches) {
    expectLook(2199, [](const Px& f, const Px& p, int out[3]) {
        const int y = (76 * f.r + 150 * f.g + 29 * f.b + 255) >> 8;
        out[0] = std::min(p.b + y, 255);
        out[1] = std::min(p.g + y, 255);
        out[2] = std::min(p.r + y, 255);
    });
    expectLook(2200, [](const Px& f, const Px& p, int out[3]) {
        const int fc[3] = {f.b, f.g, f.r}, pc[3] = {p.b, p.g, p.r};
        for (int i = 0; i < 3; ++i) {
            const int k = fc[i] <= 181 ? 255 - (256 * fc[i] / 182) : 0;
            out[i] = 255 - (((255 - pc[i]) * k) >> 8);
        }
    });
}

// The photo framed in a sketch, written out plainly.
void pvscReference(const Frame& before, const Frame& pic, Frame& out) {
    const int w = before.width(), h = before.height();
    std::vector<int> grey(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Px q = before.at(x, y);
            grey[y * w + x] = (q.b + 2 * q.g + q.r) >> 2;
        }
    out = before;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            int m = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) m = std::max(m, grey[(y + dy) * w + x + dx]);
            const int v = std::min(
                static_cast<int>(
                    (static_cast<long long>(grey[y * w + x - 1]) * ((1 << 24) / (m + 8))) >> 16),
                255);
            out.set(x, y, {uint8_t(v), uint8_t(v), uint8_t(v), before.at(x, y).a});
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Px p = pic.at(x, y), o = before.at(x, y);
            if (p.b == 255 && p.g == 255 && p.r == 255 && p.a != 0) continue;
            auto mix = [&](int oc, int pc) {
                const int d = (pc - oc) * p.a;
                return static_cast<uint8_t>(oc + (d >= 0 ? d / 256 : -((-d + 255) / 256)));
            };
            out.set(x, y, {mix(o.b, p.b), mix(o.g, p.g), mix(o.r, p.r), o.a});
        }
}

TEST_F(MergeLooks, PhotoFramedInASketch) {
    for (const auto& size : {std::pair<int, int>{23, 11}, {2, 5}, {3, 3}, {1, 1}, {5, 2}}) {
        Instance inst(2206);
        Frame f(size.first, size.second, 12), pic(size.first, size.second, 4);
        f.fillPattern(3);
        pic.fillPattern(4);
        // White picture pixels, opaque and transparent, where both branches are seen.
        pic.set(0, 0, {255, 255, 255, 0});
        if (size.first > 2 && size.second > 2) pic.set(1, 1, {255, 255, 255, 200});
        const Frame before = f;
        Frame expected = f;
        pvscReference(before, pic, expected);
        ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), pic.image()), 0);
        EXPECT_EQ(f.bytes(), expected.bytes()) << size.first << "x" << size.second;
        // Pure white at alpha 0 gives back the frame pixel as it was.
        EXPECT_EQ(f.at(0, 0), before.at(0, 0));
        // A second frame reuses the reciprocal table.
        f = before;
        ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), pic.image()), 0);
        EXPECT_EQ(f.bytes(), expected.bytes());
    }
    // Called directly without the copies the dispatcher makes, it touches nothing.
    Instance inst(2206);
    Frame f(8, 8), pic(8, 8);
    const Frame before = f;
    EXPECT_EQ(DoPvsC_B(f.image(), pic.image(), inst.get()), -6);
    EXPECT_EQ(f.bytes(), before.bytes());
}

}  // namespace
