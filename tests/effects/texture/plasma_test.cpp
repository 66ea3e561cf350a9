// The plasma effect (50): the sine table and palette, hand-computed first frames, the
// moving phases, alpha 0, and frame sizes beyond 16-bit rows.
#include <gtest/gtest.h>

#include <vector>

#include "effects/texture/PlasmaFilter.h"
#include "texture_support.h"

namespace {

using morvane::CPlasmaFilter;
using texture_test::block;
using texture_test::pixel;

TEST(Plasma, SineTableAndPaletteSpotValues) {
    CPlasmaFilter fx(2, 2);
    // A quarter turn falls a hair short of 90 degrees, so it truncates to 1023.
    const int sines[][2] = {{0, 0},      {3, 37},  {5, 62},     {64, 724},
                            {128, 1023}, {256, 0}, {384, -1023}};
    for (const auto& s : sines) EXPECT_EQ(fx.sine(s[0]), s[1]) << s[0];
    const uint32_t colours[][2] = {{0, 0x00FE00},   {63, 0xFC0200},  {64, 0xFF0100},
                                   {127, 0xFFFD00}, {128, 0xFEFE00}, {191, 0x020200},
                                   {192, 0x000100}, {255, 0x00FD00}};
    for (const auto& c : colours) EXPECT_EQ(fx.Palette2RGB(static_cast<int>(c[0])), c[1]) << c[0];
}

TEST(Plasma, FirstFramesByHandAlphaZeroSourceUnread) {
    CPlasmaFilter fx(4, 2);
    std::vector<unsigned char> src(32, 0x77), dst(32, 0x5A);
    _tagEffectParams p = block(999, {});  // no id check
    fx.DoEffect(src.data(), dst.data(), &p);
    // Row 0: i = 5, 10, 15, 20 and j = 3, 6, 9, 12 with k = l = 0; row 1: k = 1, l = 3.
    const uint32_t first[2][4] = {{0xE6E600, 0xCECE00, 0xB6B600, 0x9E9E00},
                                  {0xDADA00, 0xC2C200, 0xAAAA00, 0x929200}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(dst, 4, x, y), first[y][x]) << x << ", " << y;
    EXPECT_EQ(fx.phase(0), 9);
    EXPECT_EQ(fx.phase(1), 0);
    EXPECT_EQ(fx.phase(2), 8);
    EXPECT_EQ(fx.phase(3), 0);

    // The next frame starts p1 at 9 and p3 at 8; another source changes nothing.
    std::fill(src.begin(), src.end(), 0x11);
    fx.DoEffect(src.data(), dst.data(), &p);
    const uint32_t second[2][4] = {{0xB2B200, 0x9A9A00, 0x828200, 0x6A6A00},
                                   {0xA6A600, 0x8E8E00, 0x767600, 0x5E5E00}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(dst, 4, x, y), second[y][x]) << x << ", " << y;
}

TEST(Plasma, PhasesWrapAtSixteenBitsAndNeedThePointers) {
    CPlasmaFilter fx(1, 1);
    std::vector<unsigned char> src(4), dst(4, 0x5A);
    _tagEffectParams p = block(50, {});
    fx.DoEffect(src.data(), dst.data(), nullptr);
    fx.DoEffect(nullptr, dst.data(), &p);
    fx.DoEffect(src.data(), nullptr, &p);
    EXPECT_EQ(fx.phase(0), 0);
    EXPECT_EQ(dst, std::vector<unsigned char>(4, 0x5A));
    for (int i = 0; i < 7282; ++i) fx.DoEffect(src.data(), dst.data(), &p);
    EXPECT_EQ(fx.phase(0), static_cast<uint16_t>(7282 * 9));
    EXPECT_EQ(fx.phase(2), static_cast<uint16_t>(7282 * 8));
    fx.DoEffect(src.data(), dst.data(), &p);
    EXPECT_EQ(fx.phase(0), static_cast<uint16_t>(7283 * 9));  // past 65535
}

TEST(Plasma, EveryPixelWrittenOnTinyAndWideFrames) {
    // 9000 pixels per row: a 16-bit byte pitch would wrap.
    const int sizes[][2] = {{1, 1}, {1, 3}, {3, 1}, {9000, 2}, {13, 7}};
    for (const auto& s : sizes) {
        const int w = s[0], h = s[1];
        CPlasmaFilter fx(w, h);
        std::vector<unsigned char> src(4 * static_cast<std::size_t>(w) * h, 0);
        std::vector<unsigned char> dst(src.size(), 0x5A);
        _tagEffectParams p = block(50, {});
        for (int frame = 0; frame < 3; ++frame) {
            std::fill(dst.begin(), dst.end(), 0x5A);
            fx.DoEffect(src.data(), dst.data(), &p);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint32_t v = pixel(dst, w, x, y);
                    ASSERT_EQ(v >> 24, 0u) << w << "x" << h << " at " << x << ", " << y;
                    ASSERT_EQ(v & 0xFF, 0u);  // no palette entry has blue
                }
        }
        // Row 0 of the wide frame repeats every 512 pixels, as both row waves do.
        if (w == 9000) {
            for (int x = 0; x + 512 < w; x += 97)
                EXPECT_EQ(pixel(dst, w, x, 0), pixel(dst, w, x + 512, 0)) << x;
        }
    }
}

}  // namespace
