// Hue bands: keep one band of hues and turn the rest grey, turn one band grey and keep the
// rest, or rotate the hue of the kept band, with 20-degree feathers on both sides.
//
// Every routine first sorts the 361 possible hues (HueFromRGB gives 0..360) into what
// happens to a pixel of that hue: kept, greyed, or mixed with its grey at a step of the
// feather ramp. Keep and change share that sorting; remove is its complement. A mix is
// (K w + Y (65536 - w)) >> 16 for a colour weight w, so kept (w = 65536) and grey (w = 0)
// pixels come out exact, and one pixel loop serves every band shape.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/colorselect/colorselect.h"
#include "framework/vector_path.h"
#include "morvane/primitives.h"
#include "primitives/hsv_inline.h"
#include "primitives/hsv_rows.h"
#include "primitives/hsv_simd.h"

namespace morvane {
namespace {

constexpr int kHues = 361;
constexpr int32_t kFull = 65536;

// What the keep sorting does to a hue.
enum class Action { Grey, Keep, GreyMix, ColourMix, Untouched };

struct Step {
    Action action;
    int index;  // feather step for the mixes
};

// Band not crossing 0: lo >= 0 and hi <= 360.
Step sortNormal(int h, int a, int b, int lo, int hi) {
    if (h <= lo || h >= hi) return {Action::Grey, 0};
    if (h >= a && h <= b) return {Action::Keep, 0};
    if (h < a) return {Action::GreyMix, a - h};
    return {Action::GreyMix, h - b};
}

// Band whose lower feather (and maybe the band itself) lies below 0: the part below 0 is
// taken at the top of the circle, L = lo + 360.
Step sortSpecial(int h, int a, int b, int lo, int hi) {
    const int L = lo + 360;
    if (h >= hi && h <= L) return {Action::Grey, 0};
    if (a >= 1) {
        // Only the lower feather wraps.
        if (h >= a && h <= b) return {Action::Keep, 0};
        if (h < a) return {Action::GreyMix, a - h};
        if (h > b && h < hi) return {Action::GreyMix, h - b};
        if (h > L) return {Action::ColourMix, h - L};
        return {Action::Untouched, 0};
    }
    const int A = a + 360;
    if (b >= 0) {
        // The band itself crosses 0.
        if (h <= b || h >= A) return {Action::Keep, 0};
        if (h > b && h < hi) return {Action::GreyMix, h - b};
        if (h > L && h < A) return {Action::ColourMix, h - L};
        return {Action::Untouched, 0};
    }
    // The whole band lies below 0: only its upper feather reaches past 0.
    const int B = b + 360;
    if (h >= A && h <= B) return {Action::Keep, 0};
    if (h > B) return {Action::GreyMix, h - B};
    if (h > L && h < A) return {Action::ColourMix, h - L};
    if (h < hi) return {Action::ColourMix, hi - h};
    return {Action::Untouched, 0};
}

int32_t ramp(int index) { return g_ola_coeff[std::min(std::max(index, 0), 19)]; }

// Colour weight of a hue for keeping or, complemented, for removing.
int32_t keepWeight(const Step& s) {
    switch (s.action) {
        case Action::Grey:
            return 0;
        case Action::Keep:
            return kFull;
        case Action::GreyMix:
            return kFull - ramp(s.index);
        case Action::ColourMix:
            return ramp(s.index);
        default:
            return kFull;
    }
}

int32_t removeWeight(const Step& s) {
    if (s.action == Action::Untouched) return kFull;
    return kFull - keepWeight(s);
}

struct Weights {
    int32_t w[kHues];
    bool anyChange;  // some hue is not kept as it is
};

template <class Sort, class Weigh>
Weights buildWeights(Sort sort, Weigh weigh, int a, int b, int lo, int hi) {
    Weights t{};
    t.anyChange = false;
    for (int h = 0; h < kHues; ++h) {
        t.w[h] = weigh(sort(h, a, b, lo, hi));
        if (t.w[h] != kFull) t.anyChange = true;
    }
    return t;
}

inline uint32_t mix(uint32_t k, int y, int32_t w, uint32_t alpha) {
    const int32_t gw = (kFull - w) * y;
    const uint32_t b = static_cast<uint32_t>((static_cast<int32_t>(k & 255) * w + gw) >> 16);
    const uint32_t g = static_cast<uint32_t>((static_cast<int32_t>((k >> 8) & 255) * w + gw) >> 16);
    const uint32_t r =
        static_cast<uint32_t>((static_cast<int32_t>((k >> 16) & 255) * w + gw) >> 16);
    return alpha | b | (g << 8) | (r << 16);
}

inline int hueOf(uint32_t v) {
    const int h = hsv::hueFromBytes((v >> 16) & 255, (v >> 8) & 255, v & 255);
    return h < kHues ? h : kHues - 1;
}

// One pixel mixed with its grey by the weight of its hue. A kept pixel (w = 65536) comes
// out as it went in, so every pixel is written and no branch depends on the hue.
inline uint32_t weighPixel(uint32_t v, const Weights& t) {
    const int luma = luma10((v >> 16) & 255, (v >> 8) & 255, v & 255);
    return mix(v, luma, t.w[hueOf(v)], v & 0xFF000000u);
}

// The same with the hue-rotated pixel in place of the pixel's own colour: w = 0 gives the
// grey, w = 65536 the rotated colour.
inline uint32_t weighShiftedPixel(uint32_t v, const Weights& t, int shift) {
    const int h = hueOf(v);
    const int luma = luma10((v >> 16) & 255, (v >> 8) & 255, v & 255);
    // h + shift reaches 720 for h = 360, shift = 360: wrap it once more.
    int idx = h + shift;
    if (idx >= 720) idx -= 360;
    const uint64_t sv = hsv::svFromRgb(v);
    tag_HSV360 c;
    c.hue = g_hue_table[idx];
    c.saturation = static_cast<int32_t>(static_cast<uint32_t>(sv));
    c.value = static_cast<int32_t>(sv >> 32);
    return mix(hsv::hsvToRgb360(c), luma, t.w[h], v & 0xFF000000u);
}

#if defined(MORVANE_HSV_SIMD)
// The lane loops work on blocks of kBlock pixels in three steps: the hues of the block, then
// their weights, one table read each (an indexed load per pixel costs less here than the
// vector gather; the empty asm keeps the compiler from turning the loop back into one),
// then the mix. A row's last pixels go through a zeroed block, so nothing past the row is
// read or written.
constexpr int kBlock = 64;

inline void lookUp(const int32_t* table, const uint32_t* hues, int32_t* out) {
#pragma GCC unroll 8
    for (int j = 0; j < kBlock; ++j) {
        uint32_t h = hues[j];
        __asm__("" : "+r"(h));
        out[j] = table[h];
    }
}

// The lane loops once per width (bands_lanes.inc), the AVX2 copy built for AVX2 as a whole.
namespace sse2 {
namespace lanes = hsv::simd::sse2;
using lanes::V;
#include "engine/colorselect/bands_lanes.inc"
}  // namespace sse2

MORVANE_AVX2_BEGIN
namespace avx2 {
namespace lanes = hsv::simd::avx2;
using lanes::V;
#include "engine/colorselect/bands_lanes.inc"
}  // namespace avx2
MORVANE_AVX2_END

__attribute__((flatten)) void weighSse2(AME_IMAGE* img, const int32_t* w) {
    sse2::weighLanes(img, w);
}
__attribute__((target("avx2"), flatten)) void weighAvx2(AME_IMAGE* img, const int32_t* w) {
    avx2::weighLanes(img, w);
}
__attribute__((flatten)) void weighShiftedSse2(AME_IMAGE* img, const int32_t* w, int shift) {
    sse2::weighShiftedLanes(img, w, shift);
}
__attribute__((target("avx2"), flatten)) void weighShiftedAvx2(AME_IMAGE* img, const int32_t* w,
                                                               int shift) {
    avx2::weighShiftedLanes(img, w, shift);
}
#endif

// Each pixel mixed with its grey by the weight of its hue.
void applyWeights(AME_IMAGE* img, const Weights& t) {
    if (!t.anyChange) return;
    switch (vectorPath()) {
#if defined(MORVANE_HSV_SIMD)
        case VectorPath::Avx2:
            weighAvx2(img, t.w);
            return;
        case VectorPath::Sse2:
            weighSse2(img, t.w);
            return;
#endif
        default:
            break;
    }
    for (int y = 0; y < img->height; ++y) {
        uint8_t* row = img->bits + static_cast<std::ptrdiff_t>(y) * img->stride;
        for (int x = 0; x < img->width; ++x) {
            uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            v = weighPixel(v, t);
            std::memcpy(row + 4 * x, &v, 4);
        }
    }
}

void applyWeightsShifted(AME_IMAGE* img, const Weights& t, int shift) {
    switch (vectorPath()) {
#if defined(MORVANE_HSV_SIMD)
        case VectorPath::Avx2:
            weighShiftedAvx2(img, t.w, shift);
            return;
        case VectorPath::Sse2:
            weighShiftedSse2(img, t.w, shift);
            return;
#endif
        default:
            break;
    }
    for (int y = 0; y < img->height; ++y) {
        uint8_t* row = img->bits + static_cast<std::ptrdiff_t>(y) * img->stride;
        for (int x = 0; x < img->width; ++x) {
            uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            v = weighShiftedPixel(v, t, shift);
            std::memcpy(row + 4 * x, &v, 4);
        }
    }
}

}  // namespace

void KeepColorNormal(AME_IMAGE* img, int a, int b, int lo, int hi) {
    applyWeights(img, buildWeights(sortNormal, keepWeight, a, b, lo, hi));
}

void KeepColorSpecial(AME_IMAGE* img, int a, int b, int lo, int hi) {
    applyWeights(img, buildWeights(sortSpecial, keepWeight, a, b, lo, hi));
}

void RemoveColorNormal(AME_IMAGE* img, int a, int b, int lo, int hi) {
    applyWeights(img, buildWeights(sortNormal, removeWeight, a, b, lo, hi));
}

void RemoveColorSpecial(AME_IMAGE* img, int a, int b, int lo, int hi) {
    applyWeights(img, buildWeights(sortSpecial, removeWeight, a, b, lo, hi));
}

void ChangeKeptNormal(AME_IMAGE* img, int a, int b, int lo, int hi, int shift) {
    applyWeightsShifted(img, buildWeights(sortNormal, keepWeight, a, b, lo, hi), shift);
}

void ChangeKeptSpecial(AME_IMAGE* img, int a, int b, int lo, int hi, int shift) {
    applyWeightsShifted(img, buildWeights(sortSpecial, keepWeight, a, b, lo, hi), shift);
}

namespace {

// The kept band of a class and which routine serves it: normal, special, or special after
// moving the band down by a turn.
struct Band {
    int a, b, lo, hi;
    bool special;
};

Band keepBand(int cls) {
    const int a = g_KeepColor_Region[cls][0], b = g_KeepColor_Region[cls][1];
    const int lo = a - 20, hi = b + 20;
    if (lo >= 0 && hi <= 360) return {a, b, lo, hi, false};
    if (hi <= 360) return {a, b, lo, hi, true};
    return {a - 360, b - 360, lo - 360, hi - 360, true};
}

}  // namespace

int DoKeepColor200(AME_IMAGE* img, tag_ACOLOR color) {
    const int cls = colourClass(color);
    if (cls >= 7) {
        MakeAllGray(img);
        return 0;
    }
    const Band band = keepBand(cls);
    if (band.special)
        KeepColorSpecial(img, band.a, band.b, band.lo, band.hi);
    else
        KeepColorNormal(img, band.a, band.b, band.lo, band.hi);
    return 0;
}

int DoKeepColor(AME_IMAGE* img, tag_ACOLOR color) {
    DoKeepColor200(img, color);
    return 0;
}

int DoRemoveColor(AME_IMAGE* img, tag_ACOLOR color) {
    const int cls = colourClass(color);
    if (cls >= 7) return 0;
    const int h0 = HueFromRGB((color >> 16) & 255, (color >> 8) & 255, color & 255);
    const int half = g_remove_region_len_half[cls];
    const int a = h0 - half, b = h0 + half, lo = a - 20, hi = b + 20;
    if (hi < 361 && lo >= 0)
        RemoveColorNormal(img, a, b, lo, hi);
    else if (hi >= 361)
        RemoveColorSpecial(img, a - 360, b - 360, lo - 360, hi - 360);
    else
        RemoveColorSpecial(img, a, b, lo, hi);
    return 0;
}

int ChangeAllColor(AME_IMAGE* img, int shift) {
    if (shift < 0 || shift > 359) return -1;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* row = img->bits + static_cast<std::ptrdiff_t>(y) * img->stride;
        // Rgb2Hsv360 gives 0..359: the hue plus shift wraps once at most.
        hsv::rotateHues(row, row, img->width, shift);
    }
    return 0;
}

int ChangeKept(AME_IMAGE* img, tag_ACOLOR color, int shift) {
    if (shift == 0) return 0;
    if (shift < 0 || shift > 360) return -1;
    const int cls = colourClass(color);
    if (cls >= 7) {
        MakeAllGray(img);
        return 0;
    }
    const Band band = keepBand(cls);
    if (band.special)
        ChangeKeptSpecial(img, band.a, band.b, band.lo, band.hi, shift);
    else
        ChangeKeptNormal(img, band.a, band.b, band.lo, band.hi, shift);
    return 0;
}

}  // namespace morvane
