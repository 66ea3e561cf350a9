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
// Sketch and stylize looks
// ---------------------------------------------------------------------------------------
//
// Each works in place on the frame, writes B, G and R and keeps A. They return 0, -3 for a
// frame record the engine would refuse (or, for the merges, a picture record that is not
// of the frame's width and at least its height), -5 for a record that is not an instance
// and -6, frame untouched, when an instance buffer cannot be had. Every image's rows are
// stepped by its own stride. Frames of one or two pixels across have no interior: the
// border-whitening looks turn them white, the others leave them as they are.

// Pencil sketch on a texture (merge id 2205): the pencil grey dodged by its 3 x 3 maximum
// after a soft light with the picture's blue byte, inside a white one-pixel border.
MORVANE_EXPORT int DoMergeSketch_Classic(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);
// The picture screened with the frame's luminance, faded to the plain picture away from the
// centre (merge id 2204). The radial mask is kept in the instance's image-copy buffer and
// rebuilt on change bit 32 (which it clears) or when the frame's size or stride differs
// from the mask's.
MORVANE_EXPORT int DoMergeSketch_Canvas(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);
// Laplacian of the luminance, soft light and a two-part tint; the border keeps its pixels.
MORVANE_EXPORT int DoWarpOnce(AME_IMAGE* img, AME_INST* inst);
// Pencil dodge joined with a per-channel contrast curve by a linear burn; the border keeps
// its pixels. Keeps a reciprocal table in the work memory, rebuilt on change bit 1.
MORVANE_EXPORT int DoWarpCrayon(AME_IMAGE* img, AME_INST* inst);
// Blue neon glow on the local contrast of a 3 x 3 smoothed grey, inside a white border.
MORVANE_EXPORT int DoWarpNeonLight(AME_IMAGE* img, AME_INST* inst);

// ---------------------------------------------------------------------------------------
// End of the sketch and stylize looks
// ---------------------------------------------------------------------------------------

#ifdef __cplusplus
}
#endif

#endif
