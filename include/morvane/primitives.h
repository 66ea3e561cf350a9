// libMorvane image primitives exported for hosts: plain C functions on 32-bit pixels
// stored B, G, R, A.
#ifndef MORVANE_PRIMITIVES_H
#define MORVANE_PRIMITIVES_H

#include <stdint.h>

#include "morvane/plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------------------
 * Blurs: stack blur and integer separable Gaussian
 * ------------------------------------------------------------------------------------- */

// In-place stack blur of B, G and R of a w x h image (row pitch w * 4); alpha is kept and
// each colour byte ends at most equal to its pixel's alpha. A null image, a radius below 1
// or a size below 1x1 leaves the image untouched; radii above 254 blur as 254.
MORVANE_EXPORT void gaussianBlurMulThread(unsigned char* img, int w, int h, int radius);

// One slice of one stack-blur pass: step 1 blurs rows core*h/cores up to (core+1)*h/cores
// horizontally, step 2 the columns core*w/cores up to (core+1)*w/cores vertically; any other
// step, cores < 1 or core outside 0..cores-1 does nothing. Radii above 254 blur as 254.
MORVANE_EXPORT void stackblurMulThread(unsigned char* img, unsigned int w, unsigned int h,
                                       unsigned int radius, int cores, int core, int step);

// Fills k[0 .. 2*radius] with integer Gaussian weights in 1/1024 (stored as 32-bit integers
// in the float slots; read them back as unsigned int). A sigma that is not positive gives
// the identity kernel (1024 at the centre). A null k does nothing.
MORVANE_EXPORT void GenerateGuassianKernel_1D(float* k, int radius, float sigma);

// Separable blur of B, G, R with a kernel of 2*radius+1 weights from the function above;
// src, tmp and dst are distinct w x h images; the output alpha is 255.
MORVANE_EXPORT void GuassianBlurSeperately_2D_BGRA(unsigned char* dst, unsigned char* tmp,
                                                   unsigned char* src, int w, int h,
                                                   unsigned int* kernel, int radius);

// The same blur of the green byte only; the output is grey (B = G = R) with alpha 255.
MORVANE_EXPORT void GuassianBlurSeperately_2D_GChannel(unsigned char* dst, unsigned char* tmp,
                                                       unsigned char* src, int w, int h,
                                                       unsigned int* kernel, int radius);

/* ---------------------------------------------------------------------------------------
 * Blending, channel mapping and tone helpers
 * ------------------------------------------------------------------------------------- */

// Alpha-blends over onto base in place (rows of w pixels, no padding); base alpha -> 255.
MORVANE_EXPORT void ImageBlending_BGRA(unsigned int* base, unsigned int* over, int w, int h);

// Per-channel lookup in place; rows advance by strideBytes (whole pixels).
MORVANE_EXPORT void FilterImgByMappingTable_BGRA(unsigned int* img, int strideBytes, int w, int h,
                                                 int* tabB, int* tabG, int* tabR);

// Blend modes into base with opacity 0..256 (256 = full strength). The overlay and multiply
// modes change only B when mode is 1, otherwise B, G and R. Alpha of base never changes.
MORVANE_EXPORT void DoImgOverlayAndBlend_BGRA(int w, int h, unsigned char* base, int baseStride,
                                              unsigned char* blend, int blendStride, int opacity,
                                              int mode);
MORVANE_EXPORT void DoImgMultiplyAndBlend_BGRA(int w, int h, unsigned char* base, int baseStride,
                                               unsigned char* blend, int blendStride, int opacity,
                                               int mode);
MORVANE_EXPORT void DoImgScreenAndBlend_BGRA(int w, int h, unsigned char* base, int baseStride,
                                             unsigned char* blend, int blendStride, int opacity);
MORVANE_EXPORT void DoImgLinearDodgeAndBlend_BGRA(int w, int h, unsigned char* base, int baseStride,
                                                  unsigned char* blend, int blendStride,
                                                  int opacity);

// One channel of an HLS-to-RGB conversion (hue in degrees), written to *out.
MORVANE_EXPORT void Color_HueToRgb(int m1, int m2, int hue, int* out);
// Green monochrome of the given lightness: the HLS colour at hue 120, full saturation.
MORVANE_EXPORT void Color_HlsToRgb(int lightness, int* r, int* g, int* b);

// Scales every byte (alpha too) of w pixels of `channels` bytes per row, clamped to 0..255.
MORVANE_EXPORT void ImageColorScaleByChannel(unsigned char* img, int strideBytes, int w, int h,
                                             int channels, float scale);

// Extrapolation tuners, strides in pixels: k = 256 is the identity, above 256 moves away
// from the reference (black, the pixel's grey, mid grey), below 256 toward it.
MORVANE_EXPORT void TuneImgLumiByExtrapolation_BGRA(unsigned int* src, int w, int h, int srcStride,
                                                    unsigned int* dst, int dstStride, int k);
MORVANE_EXPORT void TuneImgSaturationByExtrapolation_BGRA(unsigned int* src, int w, int h,
                                                          int srcStride, unsigned int* dst,
                                                          int dstStride, int k);
MORVANE_EXPORT void TuneImgContrastByExtrapolation_BGRA(unsigned int* src, int w, int h,
                                                        int srcStride, unsigned int* dst,
                                                        int dstStride, int k);

// 32-bit to 24-bit pixels and back (strides in bytes); the widening keeps byte 3 of dst.
MORVANE_EXPORT void RGB32ToRGB24(unsigned char* src, unsigned char* dst, int srcStride,
                                 int dstStride, int w, int h);
MORVANE_EXPORT void RGB24ToRGB32(unsigned char* src, unsigned char* dst, int srcStride,
                                 int dstStride, int w, int h);

// ---- Coordinate remapping and interpolation kernels -------------------------------------
//
// A coordinate map holds one pair of floats (x, y) per destination pixel, row-major: the
// source column and row it shows, pixel centres at whole numbers. A pair whose x is not
// greater than 0 (x <= 0 or NaN) is outside and receives the background value.
//
// Source images are w x h pixels with no row padding: one byte per pixel for the _b
// interpolators, four bytes B, G, R, A for the _b32 ones. Every sample index is clamped to
// the image, so any position is safe to pass; positions inside the image are unaffected.

// Interpolator callback: writes the value at source position (x, y) to out (one byte for
// the _b forms, four for the _b32 forms) and returns 0.
typedef int (*interp_func)(unsigned char* src, int w, int h, float x, float y, unsigned char* out);

// dst (wo x ho bytes) from src (wi x hi bytes) through map, bg where the map is outside.
// A source without pixels (null, wi or hi < 1) or a null interpolator gives bg everywhere.
MORVANE_EXPORT void remap(int wi, int hi, int wo, int ho, unsigned char* src, unsigned char* dst,
                          float* map, unsigned char bg, interp_func f);
// The same for 4-byte pixels; bg is written little-endian (0xFF000000 is opaque black).
MORVANE_EXPORT void remap32(int wi, int hi, int wo, int ho, unsigned char* src, unsigned char* dst,
                            float* map, unsigned int bg, interp_func f);

// Nearest neighbour; interpNNpr_b also prints a trace line of the position to stdout.
MORVANE_EXPORT int interpNNpr_b(unsigned char* src, int w, int h, float x, float y,
                                unsigned char* out);
MORVANE_EXPORT int interpNN_b(unsigned char* src, int w, int h, float x, float y,
                              unsigned char* out);
MORVANE_EXPORT int interpNN_b32(unsigned char* src, int w, int h, float x, float y,
                                unsigned char* out);
// Bilinear, truncated.
MORVANE_EXPORT int interpBL_b(unsigned char* src, int w, int h, float x, float y,
                              unsigned char* out);
MORVANE_EXPORT int interpBL_b32(unsigned char* src, int w, int h, float x, float y,
                                unsigned char* out);
// Four-point cubic Lagrange interpolation.
MORVANE_EXPORT int interpBC_b(unsigned char* src, int w, int h, float x, float y,
                              unsigned char* out);
MORVANE_EXPORT int interpBC_b32(unsigned char* src, int w, int h, float x, float y,
                                unsigned char* out);
// Keys cubic convolution, a = -0.75.
MORVANE_EXPORT int interpBC2_b(unsigned char* src, int w, int h, float x, float y,
                               unsigned char* out);
MORVANE_EXPORT int interpBC2_b32(unsigned char* src, int w, int h, float x, float y,
                                 unsigned char* out);
// Spline16.
MORVANE_EXPORT int interpSP4_b(unsigned char* src, int w, int h, float x, float y,
                               unsigned char* out);
MORVANE_EXPORT int interpSP4_b32(unsigned char* src, int w, int h, float x, float y,
                                 unsigned char* out);
// Six-tap spline, result scaled by 0.947.
MORVANE_EXPORT int interpSP6_b(unsigned char* src, int w, int h, float x, float y,
                               unsigned char* out);
MORVANE_EXPORT int interpSP6_b32(unsigned char* src, int w, int h, float x, float y,
                                 unsigned char* out);
// 16-tap windowed sinc (Lanczos, a = 8).
MORVANE_EXPORT int interpSC16_b(unsigned char* src, int w, int h, float x, float y,
                                unsigned char* out);
MORVANE_EXPORT int interpSC16_b32(unsigned char* src, int w, int h, float x, float y,
                                  unsigned char* out);

// Bilinear resize of a plane of 32-bit integers in fixed point; strides in elements. Does
// nothing when a size is below 1 or a pointer is null.
MORVANE_EXPORT void Resize_BI_1I(int* src, int srcW, int srcH, int srcStride, int* dst, int dstW,
                                 int dstH, int dstStride);

// ---- Fixed-point hue and HSV helpers ------------------------------------------------------
//
// Pixels are 32-bit words: B in bits 0..7, G 8..15, R 16..23, A 24..31. Hues are whole
// degrees, saturations fixed point with 2^20 = 1.0.

// Hue in degrees, saturation (max - min) * 2^20 / max, and the value max(B, G, R) in bits
// 0..7 with the pixel's alpha in bits 8..15.
typedef struct tag_HSV360 {
    int32_t hue;
    int32_t saturation;
    int32_t value;
} tag_HSV360;

// 306 i, 601 i, 117 i: a 10-bit luma is (g_R_306[R] + g_G_601[G] + g_B_117[B] + 512) >> 10.
MORVANE_EXPORT extern const int32_t g_R_306[256];
MORVANE_EXPORT extern const int32_t g_G_601[256];
MORVANE_EXPORT extern const int32_t g_B_117[256];
// 2^20 / i truncated, entry 0 is 0.
MORVANE_EXPORT extern const int32_t g_recip_power2_20[256];
// i / 60 (the hue sector) and ((i mod 60) * 1024) / 60 (the position inside it).
MORVANE_EXPORT extern const int32_t g_hue_quotient_60[360];
MORVANE_EXPORT extern const int32_t g_hue_remainder_power2_10[360];

// Hue 0..360 of a colour (0 for grey and black); arguments are limited to 0..255.
MORVANE_EXPORT unsigned short HueFromRGB(int r, int g, int b);
// As HueFromRGB, or 512 when the colour is too weak to have a usable hue (max - min < 11).
MORVANE_EXPORT unsigned short HueFromRGB_Select(int r, int g, int b);
// Hue 0..359, saturation and value of a pixel.
MORVANE_EXPORT tag_HSV360 Rgb2Hsv360(unsigned int pixel);
// Low 32 bits the saturation (2^20 = 1.0), high 32 bits the value max(B, G, R).
MORVANE_EXPORT uint64_t SvFromRgb(unsigned int pixel);
// The pixel of an HSV triple. A hue outside 0..359 gives black; the saturation is limited
// to 0..2^20.
MORVANE_EXPORT unsigned int Hsv2Rgb360(tag_HSV360 hsv);
// B, G, R of one hue sector from value, saturation and the position inside the sector
// (0..1024), alpha byte 0.
MORVANE_EXPORT unsigned int CalB0(unsigned char value, int saturation, int fraction);
MORVANE_EXPORT unsigned int CalB1(unsigned char value, int saturation, int fraction);
MORVANE_EXPORT unsigned int CalB2(unsigned char value, int saturation, int fraction);
MORVANE_EXPORT unsigned int CalB3(unsigned char value, int saturation, int fraction);
MORVANE_EXPORT unsigned int CalB4(unsigned char value, int saturation, int fraction);
MORVANE_EXPORT unsigned int CalB5(unsigned char value, int saturation, int fraction);
typedef unsigned int (*CalBFunc)(unsigned char value, int saturation, int fraction);
MORVANE_EXPORT extern CalBFunc const pCalB[6];

#ifdef __cplusplus
}
#endif

#endif
