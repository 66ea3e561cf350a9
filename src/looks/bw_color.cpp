// Black-and-white looks and the colour-enhancement looks: saturation and brightness
// presets, HSV and Lab recolouring, tone curves and two histogram-driven enhancements.
#include "looks/bw_color.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "looks/hsv_float_rows.h"
#include "looks/lab_int.h"
#include "framework/zeroed_buffer.h"
#include "looks/toolkit.h"

namespace morvane {
namespace looks {

// Curve for lightness 0 to 100: 0 through 9 go to black, and from 10 up the gap to white shrinks
// as a power, which lifts the middle. For L = 54, base is 1 - 45/91, about 0.505, its power about
// 0.395, so the entry is 60.
void aiBaoLightnessCurve(int32_t t[101]) {
    for (int L = 0; L <= 9; ++L) t[L] = 0;
    for (int L = 10; L <= 97; ++L) {
        const float base = 1.0f - static_cast<float>(L - 9) / 91.0f;
        t[L] = static_cast<int32_t>((1.0f - powf(base, 1.36f)) * 100.0f);
    }
    // The formula stops at 97, where it already gives 99, and the last three entries are set by
    // hand so that the curve ends at exactly 100.
    t[98] = 99;
    t[99] = 99;
    t[100] = 100;
}

void hazyMoonCurve(uint8_t t[256]) {
    for (int i = 0; i < 256; ++i) {
        t[i] = static_cast<uint8_t>(i < 128 ? (2 * i * i) / 255
                                            : 255 - (2 * (255 - i) * (255 - i)) / 255);
    }
}

// Crushes 0 to 32 to black, then rises fast and flattens towards 230, so white comes out as 230
// and not 255. Input 144 gives 189.
void transparentBrightCurve(uint8_t t[256]) {
    for (int i = 0; i <= 32; ++i) t[i] = 0;
    for (int i = 33; i < 256; ++i) {
        const float base = 1.0f - static_cast<float>(i - 32) / 223.0f;
        const float v = static_cast<float>(1.0 - std::pow(static_cast<double>(base), 2.5)) * 230.0f;
        t[i] = static_cast<uint8_t>(clampByte(static_cast<int64_t>(v)));
    }
}

// A larger e gives a smaller power k and a darker curve: v = 138 becomes 171 for e = 0.618 but 74
// for e = 2. At e = 1 the ramp from 22 to 255 is straight.
void enhanceAutoCurve(float e, int32_t t[256]) {
    // The floor of 0.1 keeps the division finite and k positive and at most 10, for zero or
    // negative e too.
    const float k = 1.0f / (e > 0.1f ? e : 0.1f);
    for (int v = 0; v <= 22; ++v) t[v] = 0;
    for (int v = 23; v < 256; ++v) {
        const float base = 1.0f - static_cast<float>(v - 22) / 233.0f;
        t[v] = clampByte(static_cast<int64_t>((1.0f - powf(base, k)) * 255.0f));
    }
}

void enhanceLevelCurve(int high, float gamma, int32_t t[256]) {
    for (int i = 0; i < 256; ++i) t[i] = 255;
    // The first entry stays black even when no level was reached (an empty frame).
    t[0] = 0;
    for (int i = 1; i <= high && i < 256; ++i) {
        const float r = static_cast<float>(i) / static_cast<float>(high);
        const float p =
            static_cast<float>(std::pow(static_cast<double>(r), static_cast<double>(gamma)));
        t[i] = clampByte(static_cast<int64_t>(p * 255.0f));
    }
}

namespace {

// Adds db, dg, dr to B, G and R of every pixel, clamped.
void lift(AME_IMAGE* img, int db, int dg, int dr) {
#if defined(__SSE2__)
    // clamp(p + d) is a saturating add of d's positive part and subtract of its negative
    // part, each saturated at 255 (beyond that both give the same end value).
    const __m128i up = _mm_set1_epi32(clampByte(db) | clampByte(dg) << 8 | clampByte(dr) << 16);
    const __m128i down =
        _mm_set1_epi32(clampByte(-db) | clampByte(-dg) << 8 | clampByte(-dr) << 16);
#endif
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= img->width; x += 4, p += 16) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                             _mm_subs_epu8(_mm_adds_epu8(px, up), down));
        }
#endif
        for (; x < img->width; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(clampByte(p[0] + db));
            p[1] = static_cast<uint8_t>(clampByte(p[1] + dg));
            p[2] = static_cast<uint8_t>(clampByte(p[2] + dr));
        }
    }
}

// Writes the packed colour byte by byte, lowest first, so the B, G, R, A order in memory does not
// depend on the machine's endianness. Alpha is overwritten as well, so the packed value must carry
// it.
inline void storePixel(uint8_t* p, unsigned int bgra) {
    p[0] = static_cast<uint8_t>(bgra);
    p[1] = static_cast<uint8_t>(bgra >> 8);
    p[2] = static_cast<uint8_t>(bgra >> 16);
    p[3] = static_cast<uint8_t>(bgra >> 24);
}

// Grey and contrast come before the tint, so the offsets are added unchanged to the final grey:
// with 0, 35, 41 a grey of 100 ends as B 100, G 135, R 141. The lift has no frame check of its own
// and relies on the earlier steps having succeeded.
int oldTinted(AME_IMAGE* img, int db, int dg, int dr) {
    int r = ImageAllTogray(img);
    if (r < 0) return r;
    r = EnImageContrastSin(img, 5);
    if (r < 0) return r;
    lift(img, db, dg, dr);
    return 0;
}

// Value through t, saturation scaled by factor (at most 1), hue and alpha kept.
int enhanceInHsv(AME_IMAGE* img, const int32_t t[256], float factor) {
    if (!usable(img)) return kNoFrame;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) {
            const tag_HSV_FLOAT hsv = Rgb2Hsv_FLOAT(p[2], p[1], p[0], p[3]);
            float s = hsv.saturation * factor;
            if (s > 1.0f) s = 1.0f;
            // The value field holds V in its low byte and alpha above it; the mask picks the table
            // index and the shift below recovers alpha.
            const int v = t[hsv.value & 255];
            storePixel(p, Hsv2Rgb_FLOAT(hsv.hue, static_cast<unsigned>(v),
                                        static_cast<unsigned>(hsv.value) >> 8, s));
        }
    }
    return 0;
}

int CeEnhanceAllInHsv(AME_IMAGE* img, float exponent) {
    int32_t t[256];
    enhanceAutoCurve(exponent, t);
    // With a factor of 1.28, saturations from about 0.78 up all reach the cap of 1.
    return enhanceInHsv(img, t, 1.28f);
}

// CeAiBaoColor's colour (alpha 0) for every pair of XYZ indices. The look rebuilds a pixel
// from its L and a alone (a stands in for b), and those come from X and Y, so one table
// built on first use replaces a Lab round trip per pixel.
struct AiBaoTable {
    uint32_t bgr[kLabYCount * kLabXCount];
    AiBaoTable() {
        int32_t t[101];
        aiBaoLightnessCurve(t);
        for (int Y = 0; Y < kLabYCount; ++Y) {
            const int l = labL(Y);
            const int L = l < 0 ? 0 : (l > 100 ? 100 : l);
            for (int X = 0; X < kLabXCount; ++X) {
                const int a = labA(X, Y);
                bgr[Y * kLabXCount + X] = Lab2Rgb_INT(t[L], a, a, 0);
            }
        }
    }
};

const AiBaoTable& aiBaoTable() {
    static const AiBaoTable table;
    return table;
}

// Finds the white point from a histogram of each pixel's largest channel, which is its V, then
// applies the level curve to that same V. The first pass only reads the frame.
int EnhanceImageByLevelAndSatAllInHsv(AME_IMAGE* img, float gamma, float factor, float percent) {
    if (!usable(img)) return kNoFrame;
    int64_t hist[256] = {};
    for (int y = 0; y < img->height; ++y) {
        const uint8_t* p = row(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) {
            const int m = p[0] > p[1] ? (p[0] > p[2] ? p[0] : p[2]) : (p[1] > p[2] ? p[1] : p[2]);
            ++hist[m];
        }
    }
    // Widening before the multiplication keeps the pixel count from overflowing int in large
    // frames.
    const float count = static_cast<float>(int64_t(img->width) * img->height);
    const int64_t threshold = static_cast<int64_t>(count * percent / 100.0f);
    int high = -1;
    int64_t run = 0;
    // Walks down from white until the brightest percent of the pixels is covered. With 1000 pixels
    // and 3 percent the threshold is 30: 10 pixels at 255 and 25 at 240 give high = 240. In a tiny
    // frame the threshold truncates to 0, so the walk stops at once with high = 255.
    for (int i = 255; i >= 0; --i) {
        run += hist[i];
        if (run >= threshold) {
            high = i;
            break;
        }
    }
    int32_t t[256];
    enhanceLevelCurve(high, gamma, t);
    return enhanceInHsv(img, t, factor);
}

}  // namespace
}  // namespace looks
}  // namespace morvane

using namespace morvane::looks;

extern "C" {

int BwGrayScale(AME_IMAGE* img) { return ImageAllTogray(img); }

int BwLikeNew(AME_IMAGE* img) {
    ImageAllTogray(img);
    int low = 0, high = 0;
    return ImageAdjustAuto(img, 8, &low, &high);
}

int BwOldCyan(AME_IMAGE* img) { return oldTinted(img, 8, 10, 0); }

int BwOldYellow(AME_IMAGE* img) { return oldTinted(img, 0, 35, 41); }

// Contrast runs last, so it acts on the vignetted grey. Non-negative statuses are folded to 0.
int BwVignette(AME_IMAGE* img) {
    int r = ImageAllTogray(img);
    if (r < 0) return r;
    r = ImageVignetteBGRA(img, 0);
    if (r < 0) return r;
    r = EnImageContrastSin(img, 5);
    return r < 0 ? r : 0;
}

int BwOldWhite(AME_IMAGE* img) {
    ImageAllTogray(img);
    int low = 0, high = 0;
    ImageAdjustAuto(img, 10, &low, &high);
    ImageGammaCorrect(img, 0.42f);
    return 0;
}

int BwOrdinary(AME_IMAGE* img) {
    // ImageAllTogray writes the same Y10 grey to B, G and R.
    const int r = ImageAllTogray(img);
    if (r < 0) return r;
    return EnImageContrastSin(img, 12);
}

int CeSimpleElegant(AME_IMAGE* img) { return DeImageSaturation(img, 0.48f); }

int CeRichColor(AME_IMAGE* img) { return EnImageSaturation(img, 0.8f); }

int CeBrightColor(AME_IMAGE* img) {
    BrightenImageLinear(img, 30);
    EnImageContrastSin(img, 30);
    return EnImageSaturation(img, 0.4f);
}

int CeRainbowColor(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    for (int y = 0; y < img->height; ++y) {
        const int hue = static_cast<int>((int64_t(y) * 360) / img->height);
        fixedHueRow(row(img, y), img->width, hue, RowSaturation::OwnSaturation);
    }
    return 0;
}

int CeRainbowColor2(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    for (int y = 0; y < img->height; ++y) {
        const int hue = static_cast<int>((int64_t(img->height - y) * 60) / img->height) + 30;
        fixedHueRow(row(img, y), img->width, hue, RowSaturation::FullSaturation);
    }
    return 0;
}

int CeAiBaoColor(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    const uint32_t* table = aiBaoTable().bgr;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) {
            const int X = labX(p[2], p[1], p[0]), Y = labY(p[2], p[1], p[0]);
            storePixel(p, table[Y * kLabXCount + X] | (static_cast<unsigned>(p[3]) << 24));
        }
    }
    return 0;
}

int CeColdBeauty(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    const size_t rowBytes = static_cast<size_t>(img->width) * 4;
    const auto copy = morvane::allocateBuffer<uint8_t>(rowBytes * static_cast<size_t>(img->height));
    if (copy == nullptr) return kNoMemory;
    for (int y = 0; y < img->height; ++y)
        std::memcpy(copy.get() + rowBytes * y, row(img, y), rowBytes);
    const int r = CeAiBaoColor(img);
    if (r < 0) return r;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        const uint8_t* s = copy.get() + rowBytes * y;
        for (int x = 0; x < img->width; ++x, p += 4, s += 4) {
            p[0] = static_cast<uint8_t>((p[0] + s[0]) >> 1);
            p[1] = static_cast<uint8_t>((p[1] + s[1]) >> 1);
            p[2] = static_cast<uint8_t>((p[2] + s[2]) >> 1);
        }
    }
    return 0;
}

int CeHazyMoonLight(AME_IMAGE* img) {
    const int r = ImageMeanBlurStandard(img, 3);
    // This status also stands in for a frame check before the table is applied.
    if (r < 0) return r;
    uint8_t t[256];
    hazyMoonCurve(t);
    applyTable(img, t);
    return 0;
}

int CeTransparentBright(AME_IMAGE* img) {
    if (!usable(img)) return kNoFrame;
    uint8_t t[256];
    transparentBrightCurve(t);
    applyTable(img, t);
    return 0;
}

// The exponent falls as the level rises: 50 gives 1, a straight ramp, and higher levels brighten.
// From about 95 up the curve's floor of 0.1 takes over, so the result no longer changes.
int CeColorEnhanceAuto(AME_IMAGE* img, int* level) {
    // The pointer, not the value, picks the exponent: a level of 0 gives 2.
    const float e = level ? static_cast<float>(*level) / -50.0f + 2.0f : 0.618f;
    return CeEnhanceAllInHsv(img, e);
}

// Level 1 clips more highlights than level 0 (5 percent against 3) and raises saturation more. Any
// other level returns 0 with the image untouched.
int CeColorEnhanceWithLevel(AME_IMAGE* img, int level) {
    if (level == 0) return EnhanceImageByLevelAndSatAllInHsv(img, 1.1f, 1.2f, 3.0f);
    if (level == 1) return EnhanceImageByLevelAndSatAllInHsv(img, 1.25f, 1.5f, 5.0f);
    return 0;
}

}  // extern "C"
