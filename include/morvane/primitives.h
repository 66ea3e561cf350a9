// libMorvane image primitives exported for hosts and tools: C functions with no state.
#ifndef MORVANE_PRIMITIVES_H
#define MORVANE_PRIMITIVES_H

#include "morvane/plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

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

#ifdef __cplusplus
}
#endif

#endif
