// libMorvane image primitives exported for hosts: plain C functions on 32-bit pixels
// stored B, G, R, A.
#ifndef MORVANE_PRIMITIVES_H
#define MORVANE_PRIMITIVES_H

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
MORVANE_EXPORT void FilterImgByMappingTable_BGRA(unsigned int* img, int strideBytes, int w,
                                                 int h, int* tabB, int* tabG, int* tabR);

// Blend modes into base with opacity 0..256 (256 = full strength). The overlay and multiply
// modes change only B when mode is 1, otherwise B, G and R. Alpha of base never changes.
MORVANE_EXPORT void DoImgOverlayAndBlend_BGRA(int w, int h, unsigned char* base,
                                              int baseStride, unsigned char* blend,
                                              int blendStride, int opacity, int mode);
MORVANE_EXPORT void DoImgMultiplyAndBlend_BGRA(int w, int h, unsigned char* base,
                                               int baseStride, unsigned char* blend,
                                               int blendStride, int opacity, int mode);
MORVANE_EXPORT void DoImgScreenAndBlend_BGRA(int w, int h, unsigned char* base, int baseStride,
                                             unsigned char* blend, int blendStride,
                                             int opacity);
MORVANE_EXPORT void DoImgLinearDodgeAndBlend_BGRA(int w, int h, unsigned char* base,
                                                  int baseStride, unsigned char* blend,
                                                  int blendStride, int opacity);

// One channel of an HLS-to-RGB conversion (hue in degrees), written to *out.
MORVANE_EXPORT void Color_HueToRgb(int m1, int m2, int hue, int* out);
// Green monochrome of the given lightness: the HLS colour at hue 120, full saturation.
MORVANE_EXPORT void Color_HlsToRgb(int lightness, int* r, int* g, int* b);

// Scales every byte (alpha too) of w pixels of `channels` bytes per row, clamped to 0..255.
MORVANE_EXPORT void ImageColorScaleByChannel(unsigned char* img, int strideBytes, int w, int h,
                                             int channels, float scale);

// Extrapolation tuners, strides in pixels: k = 256 is the identity, above 256 moves away
// from the reference (black, the pixel's grey, mid grey), below 256 toward it.
MORVANE_EXPORT void TuneImgLumiByExtrapolation_BGRA(unsigned int* src, int w, int h,
                                                    int srcStride, unsigned int* dst,
                                                    int dstStride, int k);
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

#ifdef __cplusplus
}
#endif

#endif
