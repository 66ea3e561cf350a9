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

#ifdef __cplusplus
}
#endif

#endif
