// libMorvane photo-look routines exported for hosts: flat C functions working in place on
// an engine frame record (AME_IMAGE, rows stepped by its stride).
#ifndef MORVANE_LOOKS_H
#define MORVANE_LOOKS_H

#include <stdint.h>

#include "morvane/engine.h"
#include "morvane/plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Look toolkit: colour spaces and basic operations -----------------------------------
//
// Image functions return 0 on success, -1 for a null or empty frame record, -2 when a
// working buffer cannot be had and -3 for a bad argument; they keep no state.

// Hue 0..359, saturation 0..1, and the value (largest of R, G, B) in bits 0..7 with the
// alpha byte in bits 8..15.
typedef struct tag_HSV_FLOAT {
    int32_t hue;
    float saturation;
    int32_t value;
} tag_HSV_FLOAT;

// CIE L*a*b* in whole numbers: L 0..100.
typedef struct tag_LAB_INT {
    int32_t L;
    int32_t a;
    int32_t b;
} tag_LAB_INT;

MORVANE_EXPORT extern const int32_t g_R_306_1[256];
MORVANE_EXPORT extern const int32_t g_G_601_1[256];
MORVANE_EXPORT extern const int32_t g_B_117_1[256];
// 0 below 256, i - 256 up to 511, 255 above; g_pixel_table_start points at entry 256, so
// g_pixel_table_start[v] clamps any v in -256..511 to 0..255.
MORVANE_EXPORT extern const uint8_t g_pixel_table768[768];
MORVANE_EXPORT extern const uint8_t* const g_pixel_table_start;
MORVANE_EXPORT extern const int32_t g_recip_pixel_60_power16[256];
MORVANE_EXPORT extern const int32_t g_table_xyz_FX20[256];
MORVANE_EXPORT extern const int32_t g_table_xyz_FY20[256];
MORVANE_EXPORT extern const int32_t g_table_xyz_FZ20[278];
MORVANE_EXPORT extern const int32_t g_table_xyz_L[256];

MORVANE_EXPORT int ImageAllTogray(AME_IMAGE* img);
MORVANE_EXPORT tag_HSV_FLOAT Rgb2Hsv_FLOAT(unsigned int R, unsigned int G, unsigned int B,
                                           unsigned int A);
MORVANE_EXPORT unsigned int Hsv2Rgb_FLOAT(int hue, unsigned int value, unsigned int alpha,
                                          float saturation);
MORVANE_EXPORT tag_LAB_INT Rgb2Lab_INT(unsigned int R, unsigned int G, unsigned int B);
MORVANE_EXPORT unsigned int Lab2Rgb_INT(int L, int a, int b, unsigned int alpha);
MORVANE_EXPORT int RGB2Lab_FLOAT(int R, int G, int B, int* L, int* a, int* b);
MORVANE_EXPORT void Lab2RGB_FLOAT(int L, int a, int b, uint8_t* R, uint8_t* G, uint8_t* B);

MORVANE_EXPORT int ImageMeanBlurStandard(AME_IMAGE* img, int radius);
MORVANE_EXPORT int ImageMeanBlurAdd(AME_IMAGE* img, int radius);
MORVANE_EXPORT int GaussBlurBGRA(AME_IMAGE* img, int radius);
MORVANE_EXPORT int HighPassByGauss(AME_IMAGE* img, int radius);
MORVANE_EXPORT int EnImageSaturation(AME_IMAGE* img, float amount);
MORVANE_EXPORT int DeImageSaturation(AME_IMAGE* img, float amount);
MORVANE_EXPORT int EnImageContrastSin(AME_IMAGE* img, int level);
MORVANE_EXPORT int EnImageContrastLinear(AME_IMAGE* img, int level);
MORVANE_EXPORT int BrightenImageLinear(AME_IMAGE* img, unsigned int level);
MORVANE_EXPORT int ImageGammaCorrect(AME_IMAGE* img, float gamma);
MORVANE_EXPORT int ImageVignetteBGRA(AME_IMAGE* img, int unused);
MORVANE_EXPORT int ImageAdjustAuto(AME_IMAGE* img, unsigned int percent, int* low, int* high);
MORVANE_EXPORT int HistEqualLHE(AME_IMAGE* img, int radius);

// ---- Contrast-limited adaptive histogram equalisation -------------------------------------

// Equalises the Y10 luma over 8 x 8 tiles and writes it as grey; -3 for tiles under 16
// pixels, frame unchanged.
MORVANE_EXPORT int ClaheGrayImage(AME_IMAGE* img);
// Equalises the studio luma over up to 8 x 8 tiles of at least 16 pixels and rebuilds each
// pixel from it and its own colour differences; -3 for frames under 48 x 48.
MORVANE_EXPORT int ClaheYchannel(AME_IMAGE* img);

// ---------------------------------------------------------------------------------------
// Jigsaw mosaics and tint lifts
// ---------------------------------------------------------------------------------------

// One pixel as it lies in a frame: B, G, R, A. A pointer may point into a frame's bits.
typedef struct AME_PIXEL {
    uint8_t B;
    uint8_t G;
    uint8_t R;
    uint8_t A;
} AME_PIXEL;

// Tint adjusters: out's R, G and B become in's channels lifted toward mid-grey,
// c - ((c * k) >> 7) + k with the tint's k for that channel (128 stays 128). out's A is not
// written; out may be in.
MORVANE_EXPORT void AdjustforJigsaw_Spring(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_Summer(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_Autumn(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_Winter(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_PurpleGreen(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_BrownGray(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_BrownGreen(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_BlueGreen(AME_PIXEL* out, AME_PIXEL* in);

// Jigsaw mosaics (engine filter ids 89..94 in letter order): the frame cut into tinted
// pieces with white or black seams, some with a shadow ramp beside a seam. Each changes B, G
// and R and keeps A, steps rows by the frame's stride, keeps no state, ignores inst and
// returns 0. Seams scale with the width. On a frame too small for the whole layout the
// layout is clipped to the frame: pixels it does not reach keep their values.
MORVANE_EXPORT int DoFilterJigsawA(AME_IMAGE* img, AME_INST* inst);  // two interlocking pieces
MORVANE_EXPORT int DoFilterJigsawB(AME_IMAGE* img, AME_INST* inst);  // four tiles, black seams
MORVANE_EXPORT int DoFilterJigsawC(AME_IMAGE* img, AME_INST* inst);  // 2 x 2 tiles, black seams
MORVANE_EXPORT int DoFilterJigsawD(AME_IMAGE* img, AME_INST* inst);  // four irregular pieces
MORVANE_EXPORT int DoFilterJigsawE(AME_IMAGE* img, AME_INST* inst);  // four irregular pieces
MORVANE_EXPORT int DoFilterJigsawF(AME_IMAGE* img, AME_INST* inst);  // four irregular pieces

// ---------------------------------------------------------------------------------------
// End of the jigsaw mosaics and tint lifts
// ---------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------
// Skin smoothing, beautify and box blurs
// ---------------------------------------------------------------------------------------
//
// The looks change B, G and R of the frame in place and keep A; they step rows by the
// frame's stride, refuse (-1) a null frame or one whose stride is below width * 4, and
// return 0 at once for a frame without rows or columns.

// Whitening by selective colour: ordinary (on the pixel), natural (on the pixel screened
// with its own luma, through a natural curve) and deep (screened, yellows only).
MORVANE_EXPORT int DoFilterWhiteSkinOrdinary(AME_IMAGE* img);
MORVANE_EXPORT int DoFilterWhiteSkinNatural(AME_IMAGE* img);
MORVANE_EXPORT int DoFilterWhiteSkinDeep(AME_IMAGE* img);
// Fast whitening: each channel moved 191/256 (deep) or 112/256 (natural) of the way to its
// screen with the pixel's luma.
MORVANE_EXPORT int DoFilterWhiteSkinDeepOPT(AME_IMAGE* img);
MORVANE_EXPORT int DoFilterWhiteSkinNaturalOPT(AME_IMAGE* img);
// Green night vision: colour dodge with ovl, desaturate through the night-view curve, then
// a green monochrome of the lightness. The picture's pixels are taken one after another
// (frame pixel i meets picture pixel i): ovl must hold at least the frame's width * height
// pixels; a smaller or missing picture gives -3 with the frame unchanged.
MORVANE_EXPORT int DoMergeNightView(AME_IMAGE* img, AME_IMAGE* ovl);
// Selective-colour whitening followed by a grey overlay (engine filter 76); inst unused.
MORVANE_EXPORT int DoFilterBeautifyImg(AME_IMAGE* img, AME_INST* inst);
// Soft focus: an interval box blur overlaid on the frame through the fuzzy curve (engine
// filter 77); -6 when the instance's image-copy buffer cannot be had.
MORVANE_EXPORT int DoFilterFuzzyImg(AME_IMAGE* img, AME_INST* inst);
// Brightening masked by the inverse high pass of green; -6 when the instance's work memory
// or image-copy buffer cannot be had.
MORVANE_EXPORT int DoFilterBetterSkin(AME_IMAGE* img, AME_INST* inst);
// Separable box blur of B, G, R (the last column is left out of the horizontal pass), and
// the same computed on every second column and row with the others interpolated. 0, -3 for
// a negative radius, -2 when the scratch copy cannot be had; radius 0 changes nothing.
MORVANE_EXPORT int ImageAverageBlur(AME_IMAGE* img, int radius);
MORVANE_EXPORT int ImageAverageBlurWithInterval(AME_IMAGE* img, int radius);

// ---------------------------------------------------------------------------------------
// End of the skin smoothing, beautify and box blurs
// ---------------------------------------------------------------------------------------

#ifdef __cplusplus
}
#endif

#endif
