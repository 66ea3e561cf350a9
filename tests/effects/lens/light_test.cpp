// The flash and the lens correction: pixels against hand-worked values, the pass-through
// and black cases, and settings far outside the parameter ranges.
#include <gtest/gtest.h>

#include <limits>

#include "effects/lens/Flash.h"
#include "effects/lens/LensCorrection.h"
#include "plugin/reset.h"
#include "framework/vector_path.h"
#include "framework/zeroed_buffer.h"
#include "lens_support.h"

namespace {

using lens_test::block;
using lens_test::codedFrame;
using lens_test::codedPixel;
using lens_test::isFramePixel;
using lens_test::pixel;
using lens_test::renderOnce;
using morvane::CFlash;
using morvane::CLensCorrection;

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

std::vector<unsigned char> flatFrame(int w, int h, uint32_t v) {
    std::vector<unsigned char> f(4 * static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < f.size(); i += 4) std::memcpy(&f[i], &v, 4);
    return f;
}

TEST(Flash, BrightensTheCentreAndDarkensTowardTheRim) {
    // 30 x 40: diagonal 50, so Radius 20 is 10 pixels; centre (15, 20).
    const int w = 30, h = 40;
    // B 250, G 120, R 10, A 77.
    const uint32_t colour = 250u | 120u << 8 | 10u << 16 | 77u << 24;
    const auto src = flatFrame(w, h, colour);
    const auto dst = renderOnce<CFlash>(w, h, src, block(9, {50, 50, 20}));
    auto shifted = [](int a) {
        auto c = [a](int v) {
            return static_cast<uint32_t>(v + a < 0 ? 0 : (v + a > 255 ? 255 : v + a));
        };
        return c(250) | c(120) << 8 | c(10) << 16 | 77u << 24;
    };
    // Centre: t = 1, +255 (white, alpha kept).
    EXPECT_EQ(pixel(dst, w, 15, 20), 0x4DFFFFFFu);
    // Distance 5 (in all four directions and at (18, 24)): t = 0.5, -127.5 truncated.
    for (const auto& xy : {std::make_pair(20, 20), std::make_pair(10, 20), std::make_pair(15, 15),
                           std::make_pair(15, 25), std::make_pair(18, 24)})
        EXPECT_EQ(pixel(dst, w, xy.first, xy.second), shifted(-127))
            << xy.first << "," << xy.second;
    // Distance 9, just inside: t = 0.1, 5.1 - 255 truncated to -249.
    EXPECT_EQ(pixel(dst, w, 15, 29), shifted(-249));
    // On and beyond the rim: opaque black.
    EXPECT_EQ(pixel(dst, w, 25, 20), kOpaqueBlack);
    EXPECT_EQ(pixel(dst, w, 0, 0), kOpaqueBlack);
}

TEST(Flash, RadiusZeroGivesAnOpaqueBlackFrame) {
    const auto src = codedFrame(13, 7);
    const auto expected = flatFrame(13, 7, kOpaqueBlack);
    EXPECT_EQ(renderOnce<CFlash>(13, 7, src, block(9, {50, 50, 0})), expected);
    EXPECT_EQ(renderOnce<CFlash>(13, 7, src, block(9, {50, 50, -0.5})), expected);
    EXPECT_EQ(renderOnce<CFlash>(13, 7, src,
                                 block(9, {50, 50, std::numeric_limits<double>::quiet_NaN()})),
              expected);
}

TEST(Flash, FarCentresAndHugeRadiiStayDefined) {
    const double inf = std::numeric_limits<double>::infinity();
    const double settings[][3] = {{1e300, 50, 80}, {50, -1e300, 100}, {inf, -inf, inf},
                                  {50, 50, 1e12},  {50, 50, -1e12},   {-1e9, 1e9, 1e9}};
    const uint32_t grey = 128u | 128u << 8 | 128u << 16 | 200u << 24;
    for (const auto& s : settings) {
        const auto src = flatFrame(9, 5, grey);
        const auto dst = renderOnce<CFlash>(9, 5, src, block(9, {s[0], s[1], s[2]}));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x) {
                const uint32_t v = pixel(dst, 9, x, y);
                // Either black outside the disc or the source alpha inside it.
                EXPECT_TRUE(v == kOpaqueBlack || v >> 24 == 200u) << std::hex << v;
            }
    }
    // A radius beyond any distance on the frame: every pixel is lit, the centre white.
    const auto src = flatFrame(9, 5, grey);
    const auto dst = renderOnce<CFlash>(9, 5, src, block(9, {50, 50, 1e12}));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(pixel(dst, 9, x, y), 0xC8FFFFFFu);
}

// A frame of pseudo-random bytes, so that every byte of the clamped sums is exercised.
std::vector<unsigned char> noiseFrame(int w, int h, uint32_t seed) {
    std::vector<unsigned char> f(4 * static_cast<std::size_t>(w) * h);
    for (auto& b : f) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(seed >> 24);
    }
    return f;
}

// The frame rendered on one vector path into a buffer with canary bytes past its end.
std::vector<unsigned char> renderOn(morvane::VectorPath path, int w, int h,
                                    const std::vector<unsigned char>& src, _tagEffectParams p) {
    morvane::pinVectorPathForTests(path);
    CFlash fx(w, h);
    std::vector<unsigned char> in = src, dst(src.size() + 64, 0xC3);
    fx.DoEffect(in.data(), dst.data(), &p);
    morvane::unpinVectorPathForTests();
    for (std::size_t i = src.size(); i < dst.size(); ++i)
        EXPECT_EQ(dst[i], 0xC3) << "canary " << i - src.size() << " at " << w << "x" << h;
    return dst;
}

// The vector loops against the pixel-at-a-time one: odd widths (remainders of every
// length), distances large enough that their float conversion rounds, a centre off the
// frame, a negative radius (shifts beyond 255) and one larger than the frame.
TEST(Flash, VectorPathsMatchThePlainPath) {
    const int sizes[][2] = {{1, 1}, {3, 2}, {7, 5}, {17, 9}, {33, 4}, {67, 37}, {1, 17}, {9001, 2}};
    const double settings[][3] = {{50, 50, 80},  {0, 0, 100},   {13, 71, 30}, {-40, 120, 60},
                                  {50, 50, -20}, {100, 0, 1e6}, {1e9, 50, 80}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        const auto src = noiseFrame(w, h, static_cast<uint32_t>(w * 31 + h));
        for (const auto& s : settings) {
            const _tagEffectParams p = block(9, {s[0], s[1], s[2]});
            const auto plain = renderOn(morvane::VectorPath::Plain, w, h, src, p);
            for (const auto path : {morvane::VectorPath::Sse2, morvane::VectorPath::Avx2}) {
                if (!morvane::vectorPathAvailable(path)) continue;
                EXPECT_EQ(renderOn(path, w, h, src, p), plain)
                    << w << "x" << h << " at " << s[0] << "," << s[1] << " radius " << s[2]
                    << " path " << static_cast<int>(path);
            }
        }
    }
}

TEST(Flash, ReportsThePresetsWhateverTheFrames) {
    CFlash fx(8, 8);
    auto src = codedFrame(8, 8), dst = src;
    _tagEffectParams p = block(9, {10, 90, 30});
    fx.DoEffect(src.data(), dst.data(), &p);
    const double presets[] = {50, 50, 80};
    for (int i = 0; i < 3; ++i) {
        _tagEffectParamsInfo info{};
        fx.GetParamsInfo(&info, i);
        EXPECT_EQ(info.defaultValue, presets[i]) << i;
    }
}

TEST(LensCorrection, ZeroTermsCopyTheFrame) {
    for (const auto& size : {std::make_pair(20, 10), std::make_pair(17, 9), std::make_pair(1, 1),
                             std::make_pair(1, 3), std::make_pair(3, 1)}) {
        const int w = size.first, h = size.second;
        const auto src = codedFrame(w, h);
        EXPECT_EQ(renderOnce<CLensCorrection>(w, h, src, block(19, {50, 50, 0, 0})), src)
            << w << "x" << h;
    }
}

TEST(LensCorrection, PincushionPullsFromFartherOutSymmetrically) {
    // 20 x 10, centre (10, 5), Edges 100: f = 1 + r2^2 with r2 = (dx^2 + dy^2) * 4 / 500.
    const int w = 20, h = 10;
    const auto src = codedFrame(w, h);
    const auto dst = renderOnce<CLensCorrection>(w, h, src, block(19, {50, 50, 0, 100}));
    EXPECT_EQ(pixel(dst, w, 10, 5), codedPixel(10, 5));  // the centre is fixed
    EXPECT_EQ(pixel(dst, w, 15, 5), codedPixel(15, 5));  // f = 1.04: 15.2
    EXPECT_EQ(pixel(dst, w, 17, 5), codedPixel(18, 5));  // f = 1.153664: 18.08
    EXPECT_EQ(pixel(dst, w, 3, 5), codedPixel(1, 5));    // the mirror: 1.92
    EXPECT_EQ(pixel(dst, w, 2, 5), codedPixel(0, 5));    // -0.097 truncates to column 0
    EXPECT_EQ(pixel(dst, w, 19, 5), kOpaqueBlack);       // 22.8: beyond the frame
    // The corners have r2 = 1 and f = 2: their samples lie a half frame outside.
    EXPECT_EQ(pixel(dst, w, 0, 0), kOpaqueBlack);
    // Rows 1 and 9 lie 4 above and below the centre: same columns, mirrored rows, except
    // that truncation toward zero keeps samples in (-1, 0) on row 0, so a top pixel can
    // still be lit where the bottom one is black, never the other way round.
    int mirrored = 0;
    for (int x = 0; x < w; ++x) {
        const uint32_t top = pixel(dst, w, x, 1), bottom = pixel(dst, w, x, 9);
        if (top == kOpaqueBlack) {
            EXPECT_EQ(bottom, kOpaqueBlack) << x;
        } else if (bottom != kOpaqueBlack) {
            EXPECT_EQ(top & 0xFF, bottom & 0xFF) << x;
            EXPECT_EQ((top >> 8 & 0xFF) + (bottom >> 8 & 0xFF), 9u) << x;
            ++mirrored;
        }
    }
    EXPECT_GT(mirrored, 5);
}

TEST(LensCorrection, ExtremeValuesGiveFramePixelsOrBlack) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double settings[][4] = {{50, 50, 1e300, 1e300}, {nan, nan, nan, nan},
                                  {inf, -inf, inf, -inf}, {1e12, -1e12, -100, 100},
                                  {50, 50, -100, -100},   {0, 100, 1e9, 0}};
    for (const auto& s : settings) {
        const auto src = codedFrame(11, 7);
        const auto dst =
            renderOnce<CLensCorrection>(11, 7, src, block(19, {s[0], s[1], s[2], s[3]}));
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 11; ++x) {
                const uint32_t v = pixel(dst, 11, x, y);
                EXPECT_TRUE(v == kOpaqueBlack || isFramePixel(v, 11, 7)) << std::hex << v;
            }
    }
}

// The object keeps the map of its last settings: a frame with other settings (each term in
// turn, a zero of the other sign, a NaN) renders what a fresh object renders, and so does a
// frame with settings met before, on a new picture. In place too, where each pixel reads
// the frame as the pixels before it left it.
TEST(LensCorrection, KeptMapFollowsEveryChangeOfSettings) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double settings[][4] = {{50, 50, 50, 50},    {50, 50, 50, 50},  {40, 50, 50, 50},
                                  {40, 65, 50, 50},    {40, 65, -30, 50}, {40, 65, -30, 80},
                                  {40, 65, -30, -0.0}, {40, 65, -30, 0},  {nan, 65, -30, 0},
                                  {50, 50, 50, 50}};
    for (const auto& size : {std::make_pair(33, 17), std::make_pair(640, 3)}) {
        const int w = size.first, h = size.second;
        CLensCorrection kept(w, h), keptInPlace(w, h);
        uint32_t seed = 5;
        for (const auto& s : settings) {
            _tagEffectParams p = block(19, {s[0], s[1], s[2], s[3]});
            const auto src = noiseFrame(w, h, ++seed);
            std::vector<unsigned char> in = src, dst(src.size(), 0x5A);
            kept.DoEffect(in.data(), dst.data(), &p);
            EXPECT_EQ(dst, renderOnce<CLensCorrection>(w, h, src, p))
                << w << "x" << h << " " << s[0] << " " << s[1] << " " << s[2] << " " << s[3];

            std::vector<unsigned char> io = src, fresh = src;
            keptInPlace.DoEffect(io.data(), io.data(), &p);
            CLensCorrection once(w, h);
            once.DoEffect(fresh.data(), fresh.data(), &p);
            EXPECT_EQ(io, fresh) << "in place, " << w << "x" << h;
        }
    }
}

// Without memory for the map, every frame is rendered from the formula.
TEST(LensCorrection, RendersWithoutItsMap) {
    const int w = 21, h = 13;
    _tagEffectParams p = block(19, {50, 50, 50, 50});
    const auto src = noiseFrame(w, h, 3);
    const auto expected = renderOnce<CLensCorrection>(w, h, src, p);
    CLensCorrection fx(w, h);
    for (int frame = 0; frame < 3; ++frame) {
        morvane::zeroedAllocationFailuresForTests() = 1;
        std::vector<unsigned char> in = src, dst(src.size(), 0x5A);
        fx.DoEffect(in.data(), dst.data(), &p);
        EXPECT_EQ(dst, expected) << frame;
    }
    morvane::resetProcessStateForTests();
}

TEST(LensCorrection, ReportsThePresetsInPercent) {
    CLensCorrection fx(8, 8);
    auto src = codedFrame(8, 8), dst = src;
    _tagEffectParams p = block(19, {10, 20, 30, 40});
    fx.DoEffect(src.data(), dst.data(), &p);
    for (int i = 0; i < 4; ++i) {
        _tagEffectParamsInfo info{};
        fx.GetParamsInfo(&info, i);
        EXPECT_EQ(info.defaultValue, 50.0) << i;
    }
}

}  // namespace
