// The layered looks against plain per-pixel references: the CLAHE looks and their fallback,
// the overlap, and the three art borders with their radius and curve.
#include <gtest/gtest.h>

#include <functional>

#include "hdr_support.h"
#include "looks/hdr.h"

namespace {

using namespace hdrtest;
using Blend = std::function<int(int upper, int lower)>;

// Each of B, G, R of `out` is blend(upper, lower), upper from `top` and lower from `bottom`;
// alpha from alphaFrom.
void expectBlend(const Frame& out, const Frame& top, const Frame& bottom, const Frame& alphaFrom,
                 const Blend& blend) {
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const Px t = top.at(x, y), b = bottom.at(x, y);
            const Px want{uint8_t(blend(t.b, b.b)), uint8_t(blend(t.g, b.g)),
                          uint8_t(blend(t.r, b.r)), alphaFrom.at(x, y).a};
            ASSERT_EQ(out.at(x, y), want) << x << "," << y;
        }
}

int pinLight(int a, int o) { return a >= 128 ? std::max(2 * a - 256, o) : std::min(2 * a, o); }
int overlay(int b, int c) {
    return c < 128 ? c * 2 * b / 255 : 255 - (255 - c) * (510 - 2 * b) / 255;
}
int vivid(int a, int o) {
    if (a >= 128) return std::min(o * 256 / (511 - 2 * a), 255);
    if (a > 0) return std::max(255 - (255 - o) * 256 / (2 * a), 0);
    return 0;
}
int linear(int a, int o) {
    return a >= 128 ? std::min(2 * a + o - 256, 255) : std::max(2 * a + o - 255, 0);
}

TEST(HdrBlend, ClaheFallsBackToThePowerStretchOnSmallFrames) {
    Frame small = picture(40, 40), soft = small;
    ASSERT_EQ(CeHDRClahe(small.image()), 0);
    ASSERT_EQ(CeHDRSoft(soft.image()), 0);
    EXPECT_EQ(small.bytes(), soft.bytes());
    Frame big = picture(64, 50), clahe = big;
    ASSERT_EQ(CeHDRClahe(big.image()), 0);
    ASSERT_EQ(ClaheYchannel(clahe.image()), 0);
    EXPECT_EQ(big.bytes(), clahe.bytes());
}

TEST(HdrBlend, ClaheLooksBlendTheInputWithTheProcessedFrame) {
    for (int side : {40, 64}) {  // the stretch fallback, then CLAHE itself
        const Frame in = picture(side, side + 3);
        Frame processed = in;
        ASSERT_EQ(CeHDRClahe(processed.image()), 0);
        Frame wood = in, color = in;
        ASSERT_EQ(HdrCLAHEWood(wood.image()), 0);
        ASSERT_EQ(HdrCLAHEColor(color.image()), 0);
        expectBlend(wood, in, processed, processed, pinLight);
        expectBlend(color, in, processed, processed, overlay);
        EXPECT_TRUE(wood.outsideIntact() && color.outsideIntact());
    }
}

TEST(HdrBlend, OverlapMixesDoubleAndSquareByLuma) {
    const Frame in = patterned(13, 7, 3);
    Frame out = in;
    ASSERT_EQ(HdrOverlap(out.image()), 0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
            const Px p = in.at(x, y);
            const int l = studioLuma(p);
            auto mix = [&](int c) {
                return (std::min(2 * c, 255) * (256 - l) + (c * c / 255) * l) >> 8;
            };
            ASSERT_EQ(out.at(x, y),
                      (Px{uint8_t(mix(p.b)), uint8_t(mix(p.g)), uint8_t(mix(p.r)), p.a}))
                << x << "," << y;
        }
    Frame ends(2, 1);
    ends.set(0, 0, {0, 0, 0, 1});
    ends.set(1, 0, {255, 255, 255, 2});
    ASSERT_EQ(HdrOverlap(ends.image()), 0);
    EXPECT_EQ(ends.at(0, 0), (Px{0, 0, 0, 1}));
    EXPECT_EQ(ends.at(1, 0), (Px{255, 255, 255, 2}));
}

TEST(HdrBlend, ArtBorderRadiusFollowsTheShorterSide) {
    const int cases[][2] = {{480, 6}, {1080, 13}, {2160, 26}, {1, 1},
                            {16, 1},  {100, 2},   {4000, 32}, {100000, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(morvane::looks::hdr::artBorderRadius(c[0], c[0] + 7), c[1]) << c[0];
        EXPECT_EQ(morvane::looks::hdr::artBorderRadius(c[0] + 9, c[0]), c[1]) << c[0];
    }
    for (int m = 1; m < 5000; ++m) EXPECT_GE(morvane::looks::hdr::artBorderRadius(m, m), 1) << m;
}

TEST(HdrBlend, ArtBorderCurvePoints) {
    uint8_t t[256];
    morvane::looks::hdr::artBorderCurve(t);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[127], 127);
    for (int i = 128; i <= 135; ++i) EXPECT_EQ(t[i], 128) << i;
    EXPECT_EQ(t[255], 253);
    for (int i = 1; i < 256; ++i) EXPECT_GE(t[i], t[i - 1]) << i;
}

TEST(HdrBlend, ArtBordersBlendTheHighPassOverTheInput) {
    const Frame in = picture(41, 29, 16);
    uint8_t curve[256];
    morvane::looks::hdr::artBorderCurve(curve);
    auto dodge = [](int c) { return std::min(256 * c / (255 - std::max(c - 128, 0)), 255); };
    struct Case {
        Look fn;
        int radius;
        Blend blend;
    } cases[] = {
        {HdrArtBorder, 1, [&](int a, int o) { return linear(dodge(a), o); }},
        {HdrArtBorder2, 10, vivid},
        {HdrArtBorder3, 15, [&](int a, int o) { return linear(a, curve[o]); }},
    };
    for (const Case& c : cases) {
        Frame highPass = in, out = in;
        ASSERT_EQ(HighPassByGauss(highPass.image(), c.radius), 0);
        ASSERT_EQ(c.fn(out.image()), 0);
        expectBlend(out, highPass, in, in, c.blend);
        EXPECT_TRUE(out.outsideIntact());
    }
}

TEST(HdrBlend, VividLightOfAFullHighPass) {
    // A bright dot on black: the high pass saturates at 255 there and the dot stays 255;
    // wherever the input is 0 the result is 0 whatever the high pass.
    Frame f(25, 25);
    f.fill({0, 0, 0, 3});
    f.set(12, 12, {255, 255, 255, 3});
    Frame highPass = f;
    ASSERT_EQ(HighPassByGauss(highPass.image(), 10), 0);
    ASSERT_EQ(highPass.at(12, 12).b, 255);
    ASSERT_EQ(HdrArtBorder2(f.image()), 0);
    EXPECT_EQ(f.at(12, 12), (Px{255, 255, 255, 3}));
    EXPECT_EQ(f.at(0, 0), (Px{0, 0, 0, 3}));
}

}  // namespace
