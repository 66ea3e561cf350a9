// The luma tone maps: where their curves put the frame's extremes, their fixed points and
// the frames that have nothing to stretch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hdr_support.h"

namespace {

using namespace hdrtest;

// Pixels from black through greys and colours to white, with varied alpha.
Frame ramp(int w, int h) {
    Frame f(w, h, 16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            const int v = (i * 255) / (w * h - 1);
            f.set(x, y, {uint8_t(v), uint8_t(v), uint8_t((v + x * 9) % 256), uint8_t(i * 13)});
        }
    f.set(0, 0, {0, 0, 0, 7});
    return f;
}

struct Extremes {
    int lo = 235, hi = 16;
};
Extremes lumaRange(const Frame& f) {
    Extremes e;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            const int l = studioLuma(f.at(x, y));
            e.lo = l < e.lo ? l : e.lo;
            e.hi = l > e.hi ? l : e.hi;
        }
    return e;
}

// Every pixel whose input luma is `level` rebuilt with `to`, alpha as the look leaves it.
void expectLevelMapsTo(const Frame& in, const Frame& out, int level, int to, int alpha) {
    int seen = 0;
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            const Px p = in.at(x, y);
            if (studioLuma(p) != level) continue;
            ++seen;
            EXPECT_EQ(out.at(x, y), rebuilt(p, to, uint8_t(alpha < 0 ? studioLuma(p) : alpha)))
                << x << "," << y;
        }
    EXPECT_GT(seen, 0) << "no pixel of luma " << level;
}

TEST(HdrToneMaps, StretchesSendTheExtremesToTheStudioEnds) {
    Frame in = ramp(23, 11);
    const Extremes e = lumaRange(in);
    ASSERT_EQ(e.lo, 16);
    ASSERT_GT(e.hi, 200);
    for (Look fn : {HdrEasy, CeHDRSoft}) {
        Frame out = in;
        ASSERT_EQ(fn(out.image()), 0);
        expectLevelMapsTo(in, out, e.lo, 16, -1);
        expectLevelMapsTo(in, out, e.hi, 235, -1);
        EXPECT_TRUE(out.outsideIntact());
    }
}

TEST(HdrToneMaps, SoftStretchesFromTheDarkestLevelNotFrom16) {
    // Luma 100..180 only: the power curve starts at the frame's own darkest level.
    Frame in(9, 4);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 4; ++y)
            in.set(x, y, {uint8_t(100 + 10 * x), uint8_t(100 + 10 * x), uint8_t(100 + 10 * x), 0});
    const Extremes e = lumaRange(in);
    Frame out = in;
    ASSERT_EQ(CeHDRSoft(out.image()), 0);
    expectLevelMapsTo(in, out, e.lo, 16, -1);
    expectLevelMapsTo(in, out, e.hi, 235, -1);
    // In between the curve is ((Y - lo) / (hi - lo))^0.8 up to float rounding.
    for (int x = 1; x < 8; ++x) {
        const int l = studioLuma(in.at(x, 0));
        const double t = std::pow(double(l - e.lo) / (e.hi - e.lo), 0.8) * 219 + 16;
        const Px got = out.at(x, 0);
        bool near = false;
        for (int d = -1; d <= 1; ++d) near |= got == rebuilt(in.at(x, 0), int(t) + d, uint8_t(l));
        EXPECT_TRUE(near) << x;
    }
}

TEST(HdrToneMaps, NothingToStretchKeepsTheColours) {
    // One luma level (CeHDRSoft) or black (HdrEasy): the colours stay, alpha takes the luma.
    const Px levels[] = {{0, 0, 0, 9}, {60, 120, 200, 0}, {255, 255, 255, 255}};
    for (Px p : levels) {
        for (Look fn : {CeHDRSoft, HdrEasy}) {
            if (fn == HdrEasy && p.r != 0) continue;
            Frame f(7, 5);
            f.fill(p);
            ASSERT_EQ(fn(f.image()), 0);
            Px want = p;
            want.a = uint8_t(studioLuma(p));
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x) ASSERT_EQ(f.at(x, y), want);
        }
    }
    // The log-average map has no scale on a black frame: unchanged, alpha included.
    Frame black(6, 6);
    black.fill({0, 0, 0, 77});
    const Frame before = black;
    ASSERT_EQ(CeHDRAlogMap2(black.image()), 0);
    EXPECT_EQ(black.bytes(), before.bytes());
}

TEST(HdrToneMaps, AdaptiveLogMapKeepsItsDarkRendering) {
    // k = 0.1 / log10(Ymax + 1) puts the brightest level at 0.1 * 219 + 16 = 37 and the
    // whole frame in a narrow dark band, whatever the brightest level.
    for (int top : {120, 255}) {
        Frame in(16, 3);
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 3; ++y) {
                const uint8_t v = uint8_t(x * top / 15);
                in.set(x, y, {v, uint8_t(v / 2 + y * 10), v, 1});
            }
        const Extremes e = lumaRange(in);
        Frame out = in;
        ASSERT_EQ(CeHDRAlogMap(out.image()), 0);
        expectLevelMapsTo(in, out, e.hi, 37, 205);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 16; ++x) {
                bool inBand = false;
                for (int to = 30; to <= 41 && !inBand; ++to)
                    inBand = out.at(x, y) == rebuilt(in.at(x, y), to, 205);
                EXPECT_TRUE(inBand) << x << "," << y;
            }
    }
}

TEST(HdrToneMaps, LogAverageMapIsLookedUpWithStudioLuma) {
    // Two grey levels: the table comes from the 0..255 luma (its log average and top) and
    // is indexed with the studio luma.
    Frame in(4, 2);
    for (int x = 0; x < 4; ++x) {
        in.set(x, 0, {40, 40, 40, uint8_t(x)});
        in.set(x, 1, {200, 200, 200, uint8_t(x + 50)});
    }
    double sum = 0;
    for (int v : {40, 200})
        sum += 4 * std::log(double(float(v)) + 0.0001);  // Y10 of a grey is itself
    const double lavg = std::exp(sum / 8), k = 1 / std::log10(200 / lavg + 1);
    auto table = [&](int i) {
        const double x = i / lavg;
        const double a = std::log(x + 1) / std::log(5.0),
                     b = std::exp(-std::log(x) / std::log(5.0));
        return clip(int64_t(std::pow(a * k / (b + 1), 0.8333333) * 255));
    };
    Frame out = in;
    ASSERT_EQ(CeHDRAlogMap2(out.image()), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const Px p = in.at(x, y);
            EXPECT_EQ(out.at(x, y), rebuilt(p, table(studioLuma(p)), p.a)) << x << "," << y;
        }
}

}  // namespace
