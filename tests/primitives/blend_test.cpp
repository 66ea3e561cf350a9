// Blend modes, alpha blend, lookup filter, HLS helpers, byte scale, tuners and 24/32-bit
// packing, each against the per-pixel formula; padded rows check strides and tails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "morvane/primitives.h"

namespace {

// Odd widths leave a remainder after any block of 2, 4, 8 or 16 pixels, and 1 and 3 are shorter
// than a block of 4, so code that works in blocks must also get its tail right.
const int kWidths[] = {1, 3, 5, 17, 33};

// Rounds toward minus infinity, as an arithmetic right shift by 8 does, whereas the division
// operator truncates toward zero. For -1 the result is -1, not 0; -256 gives -1 and -257 gives -2.
int floorDiv256(int v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }

// All 65536 (b, s) pairs, one per pixel, laid out w pixels wide with strideBytes per row.
// Channel 0 carries (b, s), channel 1 (s, b), channel 2 (255 - b, 255 - s).
struct PairImages {
    // Both strides are in bytes and include the row padding.
    int w, h, baseStride, blendStride;
    std::vector<uint8_t> base, blend;
};

PairImages pairImages(int w, int basePad, int blendPad) {
    PairImages p;
    p.w = w;
    // Rounded up so that all pairs fit. Width 3 gives 21846 rows, or 65538 pixels, and the last
    // two repeat pairs 0 and 1 through the mask on q.
    p.h = (65536 + w - 1) / w;
    p.baseStride = w * 4 + basePad;
    p.blendStride = w * 4 + blendPad;
    // Padding and the 16 bytes after the last row hold a fixed value, so a write outside the
    // pixels shows up.
    p.base.assign(size_t(p.baseStride) * p.h + 16, 0xE7);
    p.blend.assign(size_t(p.blendStride) * p.h + 16, 0x3C);
    for (int i = 0; i < p.w * p.h; ++i) {
        const int x = i % w, y = i / w;
        // The low byte is b and the high byte s: q = 0x8040 gives b = 64 and s = 128.
        const int q = i & 0xFFFF, b = q & 255, s = q >> 8;
        uint8_t* bp = &p.base[size_t(y) * p.baseStride + 4 * x];
        uint8_t* sp = &p.blend[size_t(y) * p.blendStride + 4 * x];
        // The fourth byte varies from pixel to pixel, so a blend that overwrites alpha with a
        // constant is caught.
        bp[0] = uint8_t(b), bp[1] = uint8_t(s), bp[2] = uint8_t(255 - b), bp[3] = uint8_t(q * 37);
        sp[0] = uint8_t(s), sp[1] = uint8_t(b), sp[2] = uint8_t(255 - s), sp[3] = uint8_t(q * 91);
    }
    return p;
}

using ModeFn = std::function<int(int b, int s)>;

int overlayRef(int b, int s) {
    return b < 128 ? (s * b) >> 7 : 255 - (((255 - s) * (255 - b)) >> 7);
}
int multiplyRef(int b, int s) { return (s * b + 255) >> 8; }
int screenRef(int b, int s) { return 255 - (((255 - s) * (255 - b)) >> 8); }
int dodgeRef(int b, int s) { return s + b < 255 ? s + b : 255; }

struct ModeCase {
    const char* name;
    ModeFn ref;
    // Arguments are width, height, base, base stride, blend, blend stride, opacity and mode.
    std::function<void(int, int, uint8_t*, int, uint8_t*, int, int, int)> run;
    // False for functions that take no mode argument; their wrappers drop it, and they are tested
    // as mode 7, which covers the three colour channels.
    bool hasMode;
};

std::vector<ModeCase> modeCases() {
    return {
        {"overlay", overlayRef, DoImgOverlayAndBlend_BGRA, true},
        {"multiply", multiplyRef, DoImgMultiplyAndBlend_BGRA, true},
        {"screen", screenRef,
         [](int w, int h, uint8_t* b, int bs, uint8_t* s, int ss, int op, int) {
             DoImgScreenAndBlend_BGRA(w, h, b, bs, s, ss, op);
         },
         false},
        {"dodge", dodgeRef,
         [](int w, int h, uint8_t* b, int bs, uint8_t* s, int ss, int op, int) {
             DoImgLinearDodgeAndBlend_BGRA(w, h, b, bs, s, ss, op);
         },
         false},
    };
}

TEST(BlendModes, EveryPairEveryWidthAgainstTheFormula) {
    for (const ModeCase& m : modeCases()) {
        for (int mode : m.hasMode ? std::vector<int>{1, 7} : std::vector<int>{7}) {
            const int channels = mode == 1 ? 1 : 3;
            for (int opacity : {0, 1, 128, 255, 256, -40, 1000}) {
                // Out-of-range opacities act as the nearest end of 0..256.
                const int op = std::clamp(opacity, 0, 256);
                for (int w : kWidths) {
                    // The blend stride is not a whole number of pixels: it counts as one
                    // whole pixel less than the next multiple of 4.
                    PairImages p = pairImages(w, 12, 22);
                    const std::vector<uint8_t> base0 = p.base, blend0 = p.blend;
                    const int blendStep = (p.blendStride / 4) * 4;
                    m.run(w, p.h, p.base.data(), p.baseStride, p.blend.data(), p.blendStride,
                          opacity, mode);
                    ASSERT_EQ(p.blend, blend0);
                    for (int y = 0; y < p.h; ++y) {
                        for (int i = 0; i < p.baseStride; ++i) {
                            const size_t at = size_t(y) * p.baseStride + i;
                            int want = base0[at];
                            if (i < 4 * w && i % 4 < channels) {
                                const int b = base0[at];
                                const int s = blend0[size_t(y) * blendStep + i];
                                const int v = m.ref(b, s);
                                want = op == 256 ? v : b + floorDiv256((v - b) * op);
                            }
                            ASSERT_EQ(p.base[at], want)
                                << m.name << " mode " << mode << " opacity " << opacity << " w "
                                << w << " row " << y << " byte " << i;
                        }
                    }
                    for (size_t i = size_t(p.baseStride) * p.h; i < p.base.size(); ++i)
                        ASSERT_EQ(p.base[i], base0[i]);
                }
            }
        }
    }
}

TEST(BlendModes, PinnedValues) {
    auto one = [](auto fn) {
        return [fn](int b, int s, int op) {
            uint8_t base[4] = {uint8_t(b), 0, 0, 0}, blend[4] = {uint8_t(s), 0, 0, 0};
            fn(base, blend, op);
            return int(base[0]);
        };
    };
    auto overlay = one(
        [](uint8_t* b, uint8_t* s, int op) { DoImgOverlayAndBlend_BGRA(1, 1, b, 4, s, 4, op, 7); });
    auto multiply = one([](uint8_t* b, uint8_t* s, int op) {
        DoImgMultiplyAndBlend_BGRA(1, 1, b, 4, s, 4, op, 7);
    });
    auto screen =
        one([](uint8_t* b, uint8_t* s, int op) { DoImgScreenAndBlend_BGRA(1, 1, b, 4, s, 4, op); });
    EXPECT_EQ(overlay(128, 0, 256), 2);
    EXPECT_EQ(overlay(127, 255, 256), 253);
    EXPECT_EQ(multiply(255, 255, 256), 255);
    EXPECT_EQ(multiply(77, 0, 256), 0);
    EXPECT_EQ(screen(0, 0, 256), 1);
    // Multiply 100 by 127 gives v = 50, by 129 gives v = 51: both floor to 75 at 128.
    EXPECT_EQ(multiply(100, 127, 128), 75);
    EXPECT_EQ(multiply(100, 129, 128), 75);
}

TEST(BlendModes, NullOrEmptyWritesNothing) {
    uint8_t base[8] = {1, 2, 3, 4, 5, 6, 7, 8}, blend[8] = {};
    const std::vector<uint8_t> before(base, base + 8);
    // The calls cover a null blend image, zero width, zero height, negative width and a null base.
    // The single comparison at the end covers them all, since they share one base buffer.
    DoImgOverlayAndBlend_BGRA(2, 1, base, 8, nullptr, 8, 256, 7);
    DoImgMultiplyAndBlend_BGRA(0, 1, base, 8, blend, 8, 256, 7);
    DoImgScreenAndBlend_BGRA(2, 0, base, 8, blend, 8, 256);
    DoImgLinearDodgeAndBlend_BGRA(-2, 1, base, 8, blend, 8, 256);
    DoImgScreenAndBlend_BGRA(2, 1, nullptr, 8, blend, 8, 256);
    EXPECT_EQ(std::vector<uint8_t>(base, base + 8), before);
}

TEST(AlphaBlend, EveryValueAndAlphaAgainstTheFormula) {
    for (int w : {1, 3, 5, 17, 33, 256}) {
        const int h = (65536 + w - 1) / w;
        const size_t n = size_t(w) * h;
        // The four extra pixels after the image are guards, checked after the blend.
        std::vector<uint32_t> base(n + 4, 0xDEADBEEFu), over(n);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t q = uint32_t(i & 0xFFFF), v = q & 255, a = q >> 8;
            // Red runs opposite to blue and green, so mixing up red with blue changes the result.
            over[i] = a << 24 | (255 - v) << 16 | v << 8 | v;
            base[i] = uint32_t(i * 2654435761u);
        }
        const std::vector<uint32_t> base0 = base;
        ImageBlending_BGRA(base.data(), over.data(), w, h);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t a = over[i] >> 24;
            // The output is opaque whatever the alphas of the two inputs are.
            uint32_t want = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const uint32_t o = (over[i] >> (8 * c)) & 255, b = (base0[i] >> (8 * c)) & 255;
                // The weights a and 255 - a add up to 255, but the sum is divided by 256, so even
                // an opaque overlay loses a little: 255 becomes 65025 >> 8 = 254, the 0xFE pinned
                // below.
                want |= ((o * a + b * (255 - a)) >> 8) << (8 * c);
            }
            ASSERT_EQ(base[i], want) << "w " << w << " pixel " << i;
        }
        for (size_t i = n; i < base.size(); ++i) ASSERT_EQ(base[i], 0xDEADBEEFu);
    }
    uint32_t white = 0x12345678u, over = 0xFFFFFFFFu;
    ImageBlending_BGRA(&white, &over, 1, 1);
    EXPECT_EQ(white, 0xFFFEFEFEu);
    ImageBlending_BGRA(&white, nullptr, 1, 1);
    ImageBlending_BGRA(&white, &over, 1, 0);
}

TEST(MappingTable, LooksUpEachChannelAndSkipsRowPadding) {
    int tb[256], tg[256], tr[256];
    // Three different tables make a swap of channels visible.
    for (int i = 0; i < 256; ++i) tb[i] = 255 - i, tg[i] = (i * 7) & 255, tr[i] = i / 2;
    for (int w : kWidths) {
        const int h = 5, strideBytes = w * 4 + 10;  // 2 whole pixels of padding, 2 bytes over
        // The table filter also counts the stride in whole pixels and drops the remainder: w = 3
        // gives 22 bytes and a step of 5 pixels.
        const int step = strideBytes / 4;
        std::vector<uint32_t> img(size_t(step) * h + 3);
        for (size_t i = 0; i < img.size(); ++i) img[i] = uint32_t(i * 2246822519u + 7);
        const std::vector<uint32_t> src = img;
        FilterImgByMappingTable_BGRA(img.data(), strideBytes, w, h, tb, tg, tr);
        for (size_t i = 0; i < img.size(); ++i) {
            const uint32_t p = src[i];
            uint32_t want = p;
            // The first condition leaves out the three guard pixels, the second the padding
            // columns; both must come back unchanged.
            if (i < size_t(step) * h && int(i % step) < w)
                want = (p & 0xFF000000u) | uint32_t(tb[p & 255]) |
                       uint32_t(tg[(p >> 8) & 255]) << 8 | uint32_t(tr[(p >> 16) & 255]) << 16;
            ASSERT_EQ(img[i], want) << "w " << w << " index " << i;
        }
    }
}

TEST(MappingTable, OutOfRangeEntriesStayInTheirChannel) {
    int tb[256], tg[256], tr[256];
    // Entries are cut to their low byte, not clamped: 0x1FF and -1 both give 0xFF, and 0x7F00
    // gives 0. Without the cut, their higher bits would spill into neighbouring channels and
    // alpha.
    for (int i = 0; i < 256; ++i) tb[i] = 0x1FF, tg[i] = -1, tr[i] = 0x7F00;
    uint32_t px = 0x80102030u;
    FilterImgByMappingTable_BGRA(&px, 4, 1, 1, tb, tg, tr);
    EXPECT_EQ(px, 0x8000FFFFu);
    FilterImgByMappingTable_BGRA(&px, 4, 1, 1, tb, nullptr, tr);
    FilterImgByMappingTable_BGRA(nullptr, 4, 1, 1, tb, tg, tr);
    // The pixel still has its earlier value, so the call with one null table did not apply the
    // other two.
    EXPECT_EQ(px, 0x8000FFFFu);
}

TEST(HlsHelpers, PinnedValuesAndExtremes) {
    int out = -7;
    Color_HueToRgb(0, 240, 210, &out);
    EXPECT_EQ(out, 120);
    struct HueCase {
        int m1, m2, hue, want;
    };
    for (const HueCase c :
         {HueCase{10, 70, 30, 40}, HueCase{10, 70, 60, 70}, HueCase{10, 70, 179, 70},
          HueCase{10, 70, 239, 11}, HueCase{10, 70, 240, 10}, HueCase{70, 10, 30, 40},
          HueCase{0, 255, -60, -255}}) {
        Color_HueToRgb(c.m1, c.m2, c.hue, &out);
        EXPECT_EQ(out, c.want) << c.m1 << " " << c.m2 << " " << c.hue;
    }
    // Extreme arguments saturate instead of overflowing.
    Color_HueToRgb(0, INT32_MAX, -120, &out);
    EXPECT_EQ(out, INT32_MIN);
    Color_HueToRgb(INT32_MAX, INT32_MIN, INT32_MIN, &out);
    EXPECT_EQ(out, INT32_MAX);
    Color_HueToRgb(1, 2, 3, nullptr);

    int r = 0, g = 0, b = 0;
    Color_HlsToRgb(200, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{145, 255, 145}));
    Color_HlsToRgb(64, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 128, 0}));
    Color_HlsToRgb(INT32_MAX, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 255, 255}));
    Color_HlsToRgb(INT32_MIN, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 0, 0}));
}

TEST(ByteScale, ScalesEveryByteOfTheRowsOnly) {
    struct Case {
        float scale;
        int k;
    };
    for (const Case c : {Case{1.5f, 384}, Case{0.999f, 255}, Case{1.0f, 256}, Case{-0.5f, -128},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0}, Case{1e30f, 1 << 30},
                         Case{-1e30f, -(1 << 30)}, Case{300.0f, 76800}}) {
        for (int w : kWidths) {
            const int h = 4, channels = 3, stride = w * channels + 5;
            std::vector<uint8_t> img(size_t(stride) * h);
            for (size_t i = 0; i < img.size(); ++i) img[i] = uint8_t(i * 97 + 13);
            const std::vector<uint8_t> src = img;
            ImageColorScaleByChannel(img.data(), stride, w, h, channels, c.scale);
            for (size_t i = 0; i < img.size(); ++i) {
                int want = src[i];
                if (int(i % stride) < w * channels)
                    want = int(std::clamp<int64_t>((int64_t(src[i]) * c.k) >> 8, 0, 255));
                ASSERT_EQ(img[i], want) << c.scale << " w " << w << " at " << i;
            }
        }
    }
    uint8_t px[4] = {200, 100, 0, 255};
    ImageColorScaleByChannel(px, 4, 1, 1, 4, 1.5f);
    EXPECT_EQ(std::vector<int>(px, px + 4), (std::vector<int>{255, 150, 0, 255}));
}

// The 64-bit counterpart of floorDiv256, needed because the factors below reach the ends of the
// int range.
int64_t floorShr8(int64_t v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }
int clip(int64_t v) { return int(std::clamp<int64_t>(v, 0, 255)); }

TEST(Tuners, AgainstTheFormulaForAnyFactor) {
    using Tuner = void (*)(unsigned int*, int, int, int, unsigned int*, int, int);
    struct Named {
        Tuner fn;
        int kind;
    };
    const Named tuners[] = {{TuneImgLumiByExtrapolation_BGRA, 0},
                            {TuneImgSaturationByExtrapolation_BGRA, 1},
                            {TuneImgContrastByExtrapolation_BGRA, 2}};
    const int w = 33, h = 7, srcStride = 35, dstStride = 36;
    std::vector<uint32_t> src(size_t(srcStride) * h);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint32_t(i * 2654435761u ^ (i << 7));
    for (const Named& t : tuners) {
        for (int k : {256, 0, 1, 255, 300, 512, -256, 10000, -10000, INT32_MAX, INT32_MIN}) {
            std::vector<uint32_t> dst(size_t(dstStride) * h, 0x55555555u);
            t.fn(src.data(), w, h, srcStride, dst.data(), dstStride, k);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < dstStride; ++x) {
                    const uint32_t got = dst[size_t(y) * dstStride + x];
                    if (x >= w) {
                        ASSERT_EQ(got, 0x55555555u);
                        continue;
                    }
                    const uint32_t p = src[size_t(y) * srcStride + x];
                    const int64_t b = p & 255, g = (p >> 8) & 255, r = (p >> 16) & 255;
                    const int64_t grey = (76 * r + 150 * g + 29 * b + 255) >> 8;
                    uint32_t want = p & 0xFF000000u;
                    for (int c = 0; c < 3; ++c) {
                        const int64_t v = (p >> (8 * c)) & 255;
                        int64_t mixed = v * k;
                        if (t.kind == 1) mixed += grey * (256 - int64_t(k));
                        if (t.kind == 2) mixed += 128 * (256 - int64_t(k));
                        want |= uint32_t(clip(floorShr8(mixed))) << (8 * c);
                    }
                    ASSERT_EQ(got, want)
                        << "tuner " << t.kind << " k " << k << " at " << x << "," << y;
                }
        }
    }
    uint32_t px = 0x80FF4000u, out = 0;
    TuneImgContrastByExtrapolation_BGRA(&px, 1, 1, 1, &out, 1, 0);
    EXPECT_EQ(out, 0x80808080u);
    TuneImgLumiByExtrapolation_BGRA(&px, 1, 1, 1, &out, 1, 256);
    EXPECT_EQ(out, px);
    TuneImgLumiByExtrapolation_BGRA(&px, 1, 0, 1, nullptr, 1, 256);
}

TEST(Packing, RoundTripWithStridesKeepsTheDestinationAlpha) {
    for (int w : kWidths) {
        const int h = 3, s32 = w * 4 + 8, s24 = w * 3 + 5;
        // Distinct fill values show which bytes the two conversions leave unwritten.
        std::vector<uint8_t> src(size_t(s32) * h), mid(size_t(s24) * h, 0xEE),
            back(size_t(s32) * h, 0x11);
        for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 31 + 3);
        RGB32ToRGB24(src.data(), mid.data(), s32, s24, w, h);
        RGB24ToRGB32(mid.data(), back.data(), s24, s32, w, h);
        for (int y = 0; y < h; ++y) {
            for (int i = 0; i < s24; ++i) {
                // Byte i of a packed row is channel i % 3 of pixel i / 3: i = 7 comes from source
                // byte 2 x 4 + 1 = 9.
                const int want = i < 3 * w ? src[size_t(y) * s32 + (i / 3) * 4 + i % 3] : 0xEE;
                ASSERT_EQ(mid[size_t(y) * s24 + i], want) << w << " " << y << " " << i;
            }
            for (int i = 0; i < s32; ++i) {
                // Unpacking writes three bytes of each pixel, so the fourth still holds the fill
                // value 0x11 and not the alpha of the original image.
                const int want = (i < 4 * w && i % 4 < 3) ? src[size_t(y) * s32 + i] : 0x11;
                ASSERT_EQ(back[size_t(y) * s32 + i], want) << w << " " << y << " " << i;
            }
        }
    }
    uint8_t a[4] = {1, 2, 3, 4};
    RGB32ToRGB24(a, nullptr, 4, 3, 1, 1);
    // Source and destination are the same buffer, which is harmless here because a height of 0
    // means nothing is written.
    RGB24ToRGB32(a, a, 3, 4, 1, 0);
    EXPECT_EQ(a[3], 4);
}

}  // namespace
