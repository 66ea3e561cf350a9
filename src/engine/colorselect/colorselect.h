// Colour-selection routines of the engine: hue classes, hue bands kept, removed or rotated,
// and the focus colour. The exported entry points (morvane/colorselect.h) check their
// records and call these; the routines here trust their image records (a consistent 32-bit
// frame, as CheckAImage accepts) and clamp every window and box to the frame.
//
// Two hue scales meet here:
// - the class hue, 0..255 with 43 units per 60 degrees, or 512 for no colour (max = 0 or
//   max - min < 21); it sorts pixels into the seven families and grey;
// - degrees from HueFromRGB, 0..360 (360 only just below red's wrap), which the band
//   routines use.
#ifndef MORVANE_ENGINE_COLORSELECT_COLORSELECT_H
#define MORVANE_ENGINE_COLORSELECT_COLORSELECT_H

#include <cstdint>

#include "engine/core.h"
#include "morvane/colorselect.h"
#include "morvane/primitives.h"

namespace morvane {

// ---- Tables -------------------------------------------------------------------------------

// 43 * 2^20 / k truncated, entry 0 is 0: the class-hue step for max - min = k.
extern const int32_t g_DiffInvArray[256];
// Entries 0..8: upper bounds of the class hue per class (0 red .. 6 purple, 7 red again,
// 8 grey). Entries 9..24: a (low, high) class-hue range per class 0..7.
extern const int32_t g_HueIntervalInfo[25];
extern const int32_t g_IntervalHueStartIdx;  // 9, the first range
extern const int32_t g_DecolorIntervalNum;   // 7 colour classes
// Kept band in degrees per class, (a, b).
extern const int32_t g_KeepColor_Region[8][2];
// Half width in degrees of the removed band per class.
extern const int32_t g_remove_region_len_half[8];
// A narrower half width per class, kept with the other band tables; no routine reads it.
extern const int32_t g_keep_region_len_half[8];
// The 20-step feather ramp in 1/65536, about 65536 sin^2(pi (i + 1) / 40).
extern const int32_t g_ola_coeff[20];
// i mod 360 for i in 0..719: a hue plus a shift wrapped without a division.
extern const uint16_t g_hue_table[720];
// Level and shift pairs of FocusColor_Cal.
extern const int32_t g_sharp_level_table[8];
extern const int32_t g_sharp_move_table[8];

// Number of entries of the class counts: classes 0..7 and grey (8).
constexpr int kClassCount = 9;
constexpr int kGreyClass = 8;
constexpr int kNoColourHue = 512;

// ---- Helpers ------------------------------------------------------------------------------

// (g_R_306[R] + g_G_601[G] + g_B_117[B] + 512) >> 10 for bytes r, g, b, with the table
// entries written as their products (306 i, 601 i, 117 i) so that loops can vectorise.
inline int luma10(int r, int g, int b) { return (306 * r + 601 * g + 117 * b + 512) >> 10; }

// Class hue of a colour (bytes): 0..255, or 512 for none. R is tested first, then G, for
// equal maxima. Products stay below 2^31 (k <= 43 * 2^20 / 21, differences <= 255).
inline int classHue(int r, int g, int b) {
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    if (mx == 0 || mx - mn < 21) return kNoColourHue;
    const int k = g_DiffInvArray[mx - mn];
    if (mx == r) return g < b ? 255 - ((k * (b - g)) >> 20) : (k * (g - b)) >> 20;
    if (mx == g) return asr(k * (b - r), 20) + 85;
    return asr(k * (r - g), 20) + 171;
}

// Class 0..8 of a class hue: the first class whose upper bound exceeds it.
inline int classOfHue(int hue) {
    int c = 0;
    while (c < kGreyClass && hue >= g_HueIntervalInfo[c]) ++c;
    return c;
}
// Class-hue ranges of a class: red (0) has its second range at the top of the scale.
struct Ranges {
    int lo0, hi0, lo1, hi1;
    bool contains(int hue) const {
        return (hue >= lo0 && hue <= hi0) || (hue >= lo1 && hue <= hi1);
    }
};

inline Ranges rangesOfClass(int cls) {
    if (cls >= g_DecolorIntervalNum)
        return {kNoColourHue, kNoColourHue, kNoColourHue, kNoColourHue};
    const int* pair = g_HueIntervalInfo + g_IntervalHueStartIdx + 2 * cls;
    Ranges r{pair[0], pair[1], pair[0], pair[1]};
    if (cls == 0) {
        const int* top = g_HueIntervalInfo + g_IntervalHueStartIdx + 2 * 7;
        r.lo1 = top[0];
        r.hi1 = top[1];
    }
    return r;
}

// The winning family of a set of class counts (red = classes 0 and 7 together; a later
// family wins only with a strictly greater count), or 7 when the grey count is at least
// the winner's.
int winningClass(const int* counts);

// ---- Routines -----------------------------------------------------------------------------

// Classifies one colour, counts it in counts[0..8] and returns its class.
int DropPixelRGBOYCP(uint8_t r, uint8_t g, uint8_t b, int* counts);
// Greys every pixel whose class hue lies outside the range of the winning family of counts
// (red: both red ranges); pixels without a class hue stay. With grey winning (all counts 0
// included) every pixel turns grey. Rows advance by stride bytes.
void DoDecolorizationRGBOYCP(uint8_t* bits, int width, int height, int stride, int* counts);

// The dominant family in the box [x - r, x + r) x [y - r, y + r) clamped to the frame, and
// the first pixel of the box (rows top to bottom) whose class hue lies in that family's
// range: class << 24 | R << 16 | G << 8 | B. Colour bytes 0 when no pixel matches.
tag_ACOLOR GetColorSelected(AME_IMAGE* img, int x, int y, int r);

void MakeAllGray(AME_IMAGE* img);

// Band routines on hue h = HueFromRGB in degrees, band [a, b] with feathers to lo and hi.
// Normal: 0 <= lo, hi <= 360. Special: the band wraps past 0 (lo < 0).
void KeepColorNormal(AME_IMAGE* img, int a, int b, int lo, int hi);
void KeepColorSpecial(AME_IMAGE* img, int a, int b, int lo, int hi);
void RemoveColorNormal(AME_IMAGE* img, int a, int b, int lo, int hi);
void RemoveColorSpecial(AME_IMAGE* img, int a, int b, int lo, int hi);
// As the keep routines, the kept pixels with their hue rotated by shift (1..360).
void ChangeKeptNormal(AME_IMAGE* img, int a, int b, int lo, int hi, int shift);
void ChangeKeptSpecial(AME_IMAGE* img, int a, int b, int lo, int hi, int shift);

int DoKeepColor200(AME_IMAGE* img, tag_ACOLOR color);
int DoKeepColor(AME_IMAGE* img, tag_ACOLOR color);
int DoRemoveColor(AME_IMAGE* img, tag_ACOLOR color);
// 0, or -1 for a shift outside 0..359 (frame unchanged).
int ChangeAllColor(AME_IMAGE* img, int shift);
// 0 (shift 0: nothing done), or -1 for a shift outside 0..360 (frame unchanged).
int ChangeKept(AME_IMAGE* img, tag_ACOLOR color, int shift);

// Colour kept inside the mask placed at (px, py); 0.
int FocusColor_BaseMap(AME_IMAGE* img, AME_IMAGE* mask, int px, int py);
// Colour kept within radius r of (px, py), a faded ring out to r + L and grey beyond, with
// L and the ring's shift chosen by level 0..7. 0, or -1 for another level (frame unchanged).
int FocusColor_Cal(AME_IMAGE* img, int px, int py, int r, int level);

// The class byte of a selection.
constexpr int colourClass(tag_ACOLOR c) { return static_cast<int>(c >> 24); }

}  // namespace morvane

#endif
