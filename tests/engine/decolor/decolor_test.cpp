// Decolourisation toolkits: handle set-up, the three hue functions, histogram queries,
// band bounds and wrapping, the mask set, and the three histogram sets agreeing on a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/decolor/decolor.h"
#include "support/engine_frame.h"

namespace {

using enginetest::Frame;
using enginetest::Px;

Px grey(Px p) {
    const uint8_t y = static_cast<uint8_t>((306 * p.r + 601 * p.g + 117 * p.b + 512) >> 10);
    return {y, y, y, p.a};
}

Px rgb(int r, int g, int b, int a = 200) {
    return {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r),
            static_cast<uint8_t>(a)};
}

// A one-row frame of the given pixels.
Frame rowOf(const std::vector<Px>& px) {
    Frame f(static_cast<int>(px.size()), 1);
    for (size_t i = 0; i < px.size(); ++i) f.set(static_cast<int>(i), 0, px[i]);
    return f;
}

// Expects each pixel either kept or greyed.
void expectKept(const Frame& f, const std::vector<Px>& px, const std::vector<bool>& kept) {
    for (size_t i = 0; i < px.size(); ++i)
        EXPECT_EQ(f.at(static_cast<int>(i), 0), kept[i] ? px[i] : grey(px[i])) << "pixel " << i;
    EXPECT_TRUE(f.outsideIntact());
}

TEST(DecolorHandles, BlockSizesAndSetUp) {
    EXPECT_EQ(MemSizeDecolorFL(), 592);
    EXPECT_EQ(MemSizeDecolorInt(), 528);
    EXPECT_EQ(MemSizeDecolorIntOpt(), 536);

    alignas(8) uint8_t block[592];
    std::memset(block, 0xAB, sizeof block);
    _tag_Decolor_PreVal_Fetch_FL* fl = nullptr;
    InitDecolorHandleFL(&fl, nullptr);
    EXPECT_EQ(fl, nullptr);
    InitDecolorHandleFL(nullptr, block);
    EXPECT_EQ(block[100], 0xAB);
    InitDecolorHandleFL(&fl, block);
    ASSERT_EQ(static_cast<void*>(fl), static_cast<void*>(block));
    EXPECT_EQ(static_cast<void*>(fl->counts), static_cast<void*>(block + 16));
    EXPECT_EQ(static_cast<void*>(fl->sums), static_cast<void*>(block + 16 + 288));
    for (size_t i = 16; i < sizeof block; ++i) ASSERT_EQ(block[i], 0) << i;

    std::memset(block, 0xAB, sizeof block);
    _tag_Decolor_PreVal_Fetch_Int_Opt* opt = nullptr;
    InitDecolorHandleIntOpt(&opt, block);
    ASSERT_NE(opt, nullptr);
    EXPECT_EQ(opt->greyCount, 0);
    EXPECT_EQ(static_cast<void*>(opt->counts), static_cast<void*>(block + 20));
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(opt->counts[i] == 0 && opt->sums[i] == 0);
}

TEST(DecolorHandles, ResourceCodes) {
    EXPECT_EQ(InitDecolorResourceFL(nullptr), 1);
    EXPECT_EQ(InitDecolorResourceInt(nullptr), 1);
    EXPECT_EQ(UninitDecolorResourceFL(nullptr), 1);
    EXPECT_EQ(UninitDecolorResourceInt(nullptr), 1);

    _tag_Decolor_PreVal_Fetch_FL* fl = nullptr;
    EXPECT_EQ(UninitDecolorResourceFL(&fl), 0);
    ASSERT_EQ(InitDecolorResourceFL(&fl), 0);
    ASSERT_NE(fl, nullptr);
    EXPECT_EQ(fl->counts, fl->countBins);
    DropPixelForDecolorFL(0, 255, 0, fl);
    EXPECT_FLOAT_EQ(GetSelectedHueValFL(fl), 120.0f);
    EXPECT_EQ(UninitDecolorResourceFL(&fl), 0);
    EXPECT_EQ(fl, nullptr);

    _tag_Decolor_PreVal_Fetch_Int* in = nullptr;
    ASSERT_EQ(InitDecolorResourceInt(&in), 0);
    DropPixelForDecolorInt(0, 0, 255, in);
    EXPECT_EQ(GetSelectedHueValInt(in), 171);
    EXPECT_EQ(UninitDecolorResourceInt(&in), 0);
    EXPECT_EQ(in, nullptr);
}

TEST(DecolorHues, ThreeScales) {
    struct Case {
        int r, g, b;
        float fl;
        int in, opt;
    } cases[] = {
        {0, 0, 0, 0.0f, 0, 512},
        {128, 128, 128, 0.0f, 0, 512},
        {255, 0, 0, 0.0f, 0, 0},
        {255, 255, 0, 60.0f, 43, 42},
        {0, 255, 0, 120.0f, 85, 85},
        {0, 255, 255, 180.0f, 128, 127},
        {0, 0, 255, 240.0f, 171, 171},
        {255, 0, 255, 300.0f, 212, 213},
        {255, 0, 1, 359.76471f, 255, 255},
        {100, 90, 90, 0.0f, 0, 512},  // too weak a hue for the class scale
    };
    for (const Case& c : cases) {
        const uint8_t r = c.r, g = c.g, b = c.b;
        EXPECT_NEAR(HueFromRGB_Float(r, g, b), c.fl, 1e-3) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(HueFromRGB_Int(r, g, b), c.in) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(HueFromRGB_Int_Opt(r, g, b), c.opt) << c.r << "," << c.g << "," << c.b;
    }
    // Over colours with a clear hue the division and the reciprocal table differ by at
    // most one unit, the table never above the division.
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 7) {
                const int opt = HueFromRGB_Int_Opt(r, g, b);
                if (opt == 512) continue;
                const int in = HueFromRGB_Int(r, g, b);
                const int diff = in - opt;
                ASSERT_TRUE(diff == 0 || diff == 1 || diff == -1) << r << "," << g << "," << b;
                const float fl = HueFromRGB_Float(r, g, b);
                ASSERT_TRUE(fl >= 0.0f && fl < 360.0f);
            }
}

TEST(DecolorFL, QueryAndBand) {
    alignas(8) uint8_t block[592];
    _tag_Decolor_PreVal_Fetch_FL* h = nullptr;
    InitDecolorHandleFL(&h, block);
    EXPECT_TRUE(std::isnan(GetSelectedHueValFL(h)));  // empty: 0 / 0
    EXPECT_EQ(GetSelectedHueValFL(nullptr), 0.0f);
    DropPixelForDecolorFL(0, 0, 255, nullptr);  // no handle: nothing happens

    // Two samples in the 120..125 bin beat one at 240; the mean is that bin's.
    DropPixelForDecolorFL(0, 255, 0, h);
    DropPixelForDecolorFL(0, 255, 10, h);
    DropPixelForDecolorFL(0, 0, 255, h);
    const float second = HueFromRGB_Float(0, 255, 10);
    EXPECT_EQ(h->counts[24], 2);
    EXPECT_FLOAT_EQ(GetSelectedHueValFL(h), (120.0f + second) / 2.0f);
    // Equal counts: the first bin wins.
    DropPixelForDecolorFL(0, 0, 255, h);
    EXPECT_FLOAT_EQ(GetSelectedHueValFL(h), (120.0f + second) / 2.0f);

    // Red at 2 degrees, half width 20: 342..360 and 0..22 kept, exclusive, grey greyed.
    const std::vector<Px> px = {rgb(255, 0, 42), rgb(255, 43, 0), rgb(255, 93, 0), rgb(255, 106, 0),
                                rgb(90, 90, 90), rgb(255, 0, 0),  rgb(255, 0, 85), rgb(0, 255, 0)};
    ASSERT_NEAR(HueFromRGB_Float(255, 0, 42), 350.1f, 0.1f);
    ASSERT_NEAR(HueFromRGB_Float(255, 93, 0), 21.9f, 0.1f);
    ASSERT_NEAR(HueFromRGB_Float(255, 0, 85), 340.0f, 0.1f);
    Frame f = rowOf(px);
    DoDecolorizationFL_BGRA(f.image()->bits, f.width(), 1, f.stride(), 2.0f, 20.0f);
    expectKept(f, px, {true, true, true, false, false, false, false, false});

    // Past 360 the band wraps the other way: 330..360 and 0..10.
    f = rowOf(px);
    DoDecolorizationFL_BGRA(f.image()->bits, f.width(), 1, f.stride(), 350.0f, 20.0f);
    expectKept(f, px, {true, false, false, false, false, false, true, false});

    // Bounds are strict: pure green (exactly 120) sits on hi of 100 +- 20.
    const std::vector<Px> green = {rgb(0, 255, 0)};
    f = rowOf(green);
    DoDecolorizationFL_BGRA(f.image()->bits, 1, 1, f.stride(), 100.0f, 20.0f);
    expectKept(f, green, {false});
    f = rowOf(green);
    DoDecolorizationFL_BGRA(f.image()->bits, 1, 1, f.stride(), 101.0f, 20.0f);
    expectKept(f, green, {true});

    // Too wide a band changes nothing; an empty histogram's NaN greys everything.
    f = rowOf(px);
    DoDecolorizationFL_BGRA(f.image()->bits, f.width(), 1, f.stride(), 2.0f, 45.5f);
    expectKept(f, px, std::vector<bool>(px.size(), true));
    f = rowOf(px);
    DoDecolorizationFL_BGRA(f.image()->bits, f.width(), 1, f.stride(), std::nanf(""), 20.0f);
    expectKept(f, px, std::vector<bool>(px.size(), false));
    DoDecolorizationFL_BGRA(nullptr, 4, 4, 16, 2.0f, 20.0f);
}

TEST(DecolorInt, QueryAndBand) {
    alignas(8) uint8_t block[528];
    _tag_Decolor_PreVal_Fetch_Int* h = nullptr;
    InitDecolorHandleInt(&h, block);
    EXPECT_EQ(GetSelectedHueValInt(h), 0);  // empty
    EXPECT_EQ(GetSelectedHueValInt(nullptr), 0);
    DropPixelForDecolorInt(1, 2, 3, nullptr);

    // Grey and black samples land in bin 0 only.
    for (int v = 0; v < 256; v += 15) DropPixelForDecolorInt(v, v, v, h);
    EXPECT_EQ(h->counts[0], 18);
    for (int k = 1; k < 64; ++k) ASSERT_EQ(h->counts[k], 0);
    EXPECT_EQ(GetSelectedHueValInt(h), 0);

    // A rounded mean: hues 85, 86, 86 (bin 21) -> (1 + 257) / 3 = 86.
    InitDecolorHandleInt(&h, block);
    DropPixelForDecolorInt(0, 255, 0, h);
    DropPixelForDecolorInt(0, 255, 6, h);
    DropPixelForDecolorInt(0, 255, 6, h);
    ASSERT_EQ(HueFromRGB_Int(0, 255, 6), 86);
    EXPECT_EQ(GetSelectedHueValInt(h), 86);

    // Bounds are greyed: green (85) on either bound of a 10-wide band.
    const std::vector<Px> px = {rgb(0, 255, 0), rgb(0, 255, 6), rgb(0, 0, 255)};
    for (int hue : {75, 95}) {
        Frame f = rowOf(px);
        DoDecolorizationInt_BGRA(f.image()->bits, f.width(), 1, f.stride(), hue, 10);
        expectKept(f, px, {false, hue == 95, false});
    }

    // Wrapping on a circle of 255 greys pure red (hue 0, like grey) and hue 255 as well.
    const std::vector<Px> reds = {rgb(255, 0, 0), rgb(255, 30, 0), rgb(255, 0, 30),
                                  rgb(255, 0, 1), rgb(80, 80, 80), rgb(0, 255, 0)};
    ASSERT_EQ(HueFromRGB_Int(255, 30, 0), 5);
    ASSERT_EQ(HueFromRGB_Int(255, 0, 30), 250);
    Frame f = rowOf(reds);
    DoDecolorizationInt_BGRA(f.image()->bits, f.width(), 1, f.stride(), 0, 10);
    expectKept(f, reds, {false, true, true, false, false, false});

    // Too wide a band does nothing.
    f = rowOf(reds);
    DoDecolorizationInt_BGRA(f.image()->bits, f.width(), 1, f.stride(), 0, 33);
    expectKept(f, reds, std::vector<bool>(reds.size(), true));
    DoDecolorizationInt_BGRA(nullptr, 4, 4, 16, 0, 10);
}

TEST(DecolorIntOpt, QueryAndBand) {
    alignas(8) uint8_t block[536];
    _tag_Decolor_PreVal_Fetch_Int_Opt* h = nullptr;
    InitDecolorHandleIntOpt(&h, block);
    EXPECT_EQ(GetSelectedHueValIntOpt(h), 512);  // empty
    EXPECT_EQ(GetSelectedHueValIntOpt(nullptr), 512);
    DropPixelForDecolorIntOpt(0, 255, 0, nullptr);

    // Three colourless samples against two green ones: no colour wins.
    for (int i = 0; i < 3; ++i) DropPixelForDecolorIntOpt(100, 90, 90, h);
    DropPixelForDecolorIntOpt(0, 255, 0, h);
    DropPixelForDecolorIntOpt(0, 255, 0, h);
    EXPECT_EQ(h->greyCount, 3);
    EXPECT_EQ(GetSelectedHueValIntOpt(h), 512);
    // A tie goes to the colour.
    DropPixelForDecolorIntOpt(0, 255, 6, h);
    EXPECT_EQ(GetSelectedHueValIntOpt(h), (1 + 85 + 85 + HueFromRGB_Int_Opt(0, 255, 6)) / 3);

    // Hue 512 greys the whole frame, colourless pixels too.
    Frame f(5, 3);
    f.fillPattern(7);
    const Frame before = f;
    DoDecolorizationIntOpt_BGRA(f.image()->bits, 5, 3, f.stride(), 512, 10);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(f.at(x, y), grey(before.at(x, y)));
    EXPECT_TRUE(f.outsideIntact());

    // Bounds are kept (green 85 on either bound), colourless pixels are left alone.
    const std::vector<Px> px = {rgb(0, 255, 0), rgb(0, 0, 255), rgb(100, 90, 90), rgb(10, 0, 0)};
    for (int hue : {75, 95}) {
        Frame g = rowOf(px);
        DoDecolorizationIntOpt_BGRA(g.image()->bits, g.width(), 1, g.stride(), hue, 10);
        expectKept(g, px, {true, false, true, true});
    }

    // Wrapping past 0 and past 255 (circle of 255), and no limit on the half width.
    const std::vector<Px> reds = {rgb(255, 0, 0), rgb(255, 30, 0), rgb(255, 0, 30), rgb(0, 255, 0)};
    const int h5 = HueFromRGB_Int_Opt(255, 30, 0), h250 = HueFromRGB_Int_Opt(255, 0, 30);
    ASSERT_TRUE(h5 >= 4 && h5 <= 6 && h250 >= 249 && h250 <= 251);
    Frame g = rowOf(reds);
    DoDecolorizationIntOpt_BGRA(g.image()->bits, g.width(), 1, g.stride(), 0, 10);
    expectKept(g, reds, {true, true, true, false});
    g = rowOf(reds);
    DoDecolorizationIntOpt_BGRA(g.image()->bits, g.width(), 1, g.stride(), 250, 10);
    expectKept(g, reds, {true, true, true, false});
    g = rowOf(reds);
    DoDecolorizationIntOpt_BGRA(g.image()->bits, g.width(), 1, g.stride(), 128, 200);
    expectKept(g, reds, {true, true, true, true});
    DoDecolorizationIntOpt_BGRA(nullptr, 4, 4, 16, 0, 10);
}

// Samples of one patch select the same colour in all three sets, and with matching band
// widths (15 degrees, 10 units) the three frames come out the same.
TEST(DecolorSets, AgreeOnAFrame) {
    // Red a little off 0: FL and Int grey hue 0 whenever the band wraps.
    const std::vector<Px> palette = {rgb(230, 40, 20),  rgb(230, 150, 20), rgb(220, 220, 30),
                                     rgb(30, 200, 40),  rgb(20, 200, 210), rgb(30, 40, 220),
                                     rgb(200, 30, 210), rgb(128, 128, 128)};
    Frame src(24, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 24; ++x) src.set(x, y, palette[(x / 3 + y) % palette.size()]);

    for (size_t target = 0; target + 1 < palette.size(); ++target) {
        const Px s = palette[target];
        alignas(8) uint8_t b1[592], b2[528], b3[536];
        _tag_Decolor_PreVal_Fetch_FL* fl = nullptr;
        _tag_Decolor_PreVal_Fetch_Int* in = nullptr;
        _tag_Decolor_PreVal_Fetch_Int_Opt* opt = nullptr;
        InitDecolorHandleFL(&fl, b1);
        InitDecolorHandleInt(&in, b2);
        InitDecolorHandleIntOpt(&opt, b3);
        for (int i = 0; i < 4; ++i) {
            DropPixelForDecolorFL(s.r, s.g, s.b, fl);
            DropPixelForDecolorInt(s.r, s.g, s.b, in);
            DropPixelForDecolorIntOpt(s.r, s.g, s.b, opt);
        }
        DropPixelForDecolorFL(128, 128, 128, fl);
        DropPixelForDecolorInt(128, 128, 128, in);
        DropPixelForDecolorIntOpt(128, 128, 128, opt);

        Frame a = src, b = src, c = src;
        DoDecolorizationFL_BGRA(a.image()->bits, 24, 9, a.stride(), GetSelectedHueValFL(fl), 15.0f);
        DoDecolorizationInt_BGRA(b.image()->bits, 24, 9, b.stride(), GetSelectedHueValInt(in), 10);
        DoDecolorizationIntOpt_BGRA(c.image()->bits, 24, 9, c.stride(),
                                    GetSelectedHueValIntOpt(opt), 10);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 24; ++x) {
                const Px p = src.at(x, y);
                const bool same = p == s;
                // Int and FL grey the colourless pixels, IntOpt keeps them.
                const Px want = same ? p : grey(p);
                ASSERT_EQ(a.at(x, y), want) << "FL target " << target << " at " << x << "," << y;
                ASSERT_EQ(b.at(x, y), want) << "Int target " << target << " at " << x << "," << y;
                ASSERT_EQ(c.at(x, y), p == palette.back() ? p : want)
                    << "IntOpt target " << target << " at " << x << "," << y;
            }
    }
}

TEST(DecolorDilation, SizesMaskAndCross) {
    EXPECT_EQ(MemSizeDecolorWithDilation(3, 2), 12);
    EXPECT_EQ(MemSizeDecolorWithDilation(0, 5), 0);
    EXPECT_EQ(MemSizeDecolorWithDilation(5, -1), 0);
    EXPECT_EQ(MemSizeDecolorWithDilation(65536, 65536), 0);

    // One interior tag becomes a cross; a border tag is dropped; other bytes stay.
    const int w = 5, h = 4, stride = 7;
    std::vector<uint8_t> src(stride * h, 0), dst(stride * h, 9);
    src[2 * stride + 2] = 1;
    src[0 * stride + 4] = 1;
    src[3 * stride + 0] = 1;
    DilateBinaryImg(src.data(), dst.data(), w, h, stride);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < stride; ++x) {
            const bool cross = (y == 2 && x >= 1 && x <= 3) || (x == 2 && y >= 1 && y <= 3);
            EXPECT_EQ(dst[y * stride + x], cross ? 1 : 9) << x << "," << y;
        }

    // Tags from the class counts: green wins, so green and colourless pixels are tagged 1,
    // the rest 0 (every tag written).
    const std::vector<Px> px = {rgb(0, 255, 0), rgb(0, 0, 255), rgb(100, 90, 90), rgb(255, 0, 0)};
    Frame f = rowOf(px);
    std::vector<uint8_t> tags(8, 0xEE);
    int counts[9] = {1, 0, 0, 5, 0, 2, 0, 1, 3};
    GenDecolorPixelTagMatrix(tags.data(), 6, 4, 1, f.image()->bits, f.stride(), counts);
    EXPECT_EQ(std::vector<uint8_t>(tags.begin(), tags.begin() + 4),
              (std::vector<uint8_t>{1, 0, 1, 0}));
    EXPECT_EQ(tags[4], 0xEE);
    DoDecolorizationWithDilation(tags.data(), 6, 4, 1, f.image()->bits, f.stride());
    expectKept(f, px, {true, false, true, false});

    // Red (classes 0 and 7 together) beats green 5 to 4.
    int redCounts[9] = {3, 0, 0, 4, 0, 0, 0, 2, 0};
    GenDecolorPixelTagMatrix(tags.data(), 6, 4, 1, f.image()->bits, f.stride(), redCounts);
    EXPECT_EQ(tags[0], 0);

    // Grey winning clears height rows of tagStride bytes.
    std::vector<uint8_t> plane(3 * 6 + 2, 0xEE);
    int greyCounts[9] = {0, 0, 0, 4, 0, 0, 0, 0, 4};
    GenDecolorPixelTagMatrix(plane.data(), 6, 4, 3, f.image()->bits, f.stride(), greyCounts);
    for (int i = 0; i < 18; ++i) ASSERT_EQ(plane[i], 0) << i;
    EXPECT_EQ(plane[18], 0xEE);
}

// Every routine on tiny and odd frames stays inside its rows (run under the sanitizer).
TEST(DecolorSets, TinyFramesStayInside) {
    const int sizes[][2] = {{1, 1}, {1, 3}, {3, 1}, {2, 2}, {3, 3}, {15, 15}, {16, 16}};
    for (const auto& s : sizes) {
        const int w = s[0], h = s[1];
        Frame f(w, h);
        f.fillPattern(static_cast<uint32_t>(w * 31 + h));
        DoDecolorizationFL_BGRA(f.image()->bits, w, h, f.stride(), 300.0f, 45.0f);
        DoDecolorizationInt_BGRA(f.image()->bits, w, h, f.stride(), 250, 32);
        DoDecolorizationIntOpt_BGRA(f.image()->bits, w, h, f.stride(), 3, 1000);
        std::vector<uint8_t> tags(static_cast<size_t>(MemSizeDecolorWithDilation(w, h)), 0);
        int counts[9] = {0, 0, 1, 0, 0, 0, 0, 0, 0};
        GenDecolorPixelTagMatrix(tags.data(), w, w, h, f.image()->bits, f.stride(), counts);
        DilateBinaryImg(tags.data(), tags.data() + w * h, w, h, w);
        DoDecolorizationWithDilation(tags.data() + w * h, w, w, h, f.image()->bits, f.stride());
        EXPECT_TRUE(f.outsideIntact()) << w << "x" << h;
    }
}

}  // namespace
