// 4x4 colour matrices for the hue-shift effect, and a small toolkit around them.
//
// Matrices are float[4][4] in the row-vector convention: a colour (x, y, z) becomes
// (x*m[0][0] + y*m[1][0] + z*m[2][0] + m[3][0], ...), the translation in row 3. Every
// builder makes its own matrix M and replaces mat by mat x M, so builders called in turn
// apply their transforms in that order. Luminance weights are 0.3086, 0.6094, 0.0820 for
// x, y, z.
#ifndef MORVANE_EFFECTS_MIXING_COLOR_MATRIX_H
#define MORVANE_EFFECTS_MIXING_COLOR_MATRIX_H

#include <cstddef>

namespace morvane {

constexpr float kLumWeightX = 0.3086f;
constexpr float kLumWeightY = 0.6094f;
constexpr float kLumWeightZ = 0.0820f;

// c = b x a, through a temporary, so c may be a or b.
void matrixmult(float (*a)[4], float (*b)[4], float (*c)[4]);
// The 16 floats at m set to the identity.
void identmat(float* m);
// Transforms count pixels in place: bytes 0, 1, 2 of each word are x, y, z; each result
// is truncated and limited to 0..255; byte 3 stays.
void applymatrix(unsigned int* pixels, float (*mat)[4], int count);
// One point (x, y, z) through mat.
void xformpnt(float (*mat)[4], float x, float y, float z, float* tx, float* ty, float* tz);

// Builders: mat <- mat x M.
void cscalemat(float (*mat)[4], float rscale, float gscale, float bscale);  // diag(r, g, b, 1)
void lummat(float (*mat)[4]);                  // every channel to the luminance
void saturatemat(float (*mat)[4], float sat);  // saturation about the luminance
void offsetmat(float (*mat)[4], float xoffset, float yoffset, float zoffset);
void xrotatemat(float (*mat)[4], float rs, float rc);  // about x, by (sin, cos)
void yrotatemat(float (*mat)[4], float rs, float rc);  // about y
void zrotatemat(float (*mat)[4], float rs, float rc);  // about z
void zshearmat(float (*mat)[4], float dx, float dy);   // z += x*dx + y*dy
// Hue rotation by rot degrees about the grey axis (luminance not preserved).
void simplehuerotatemat(float (*mat)[4], float rot);
// Hue rotation by rot degrees that keeps the luminance of every colour.
void huerotatemat(float (*mat)[4], float rot);
// The matrix on standard error: a blank line, four rows of "%f " values, a blank line.
void printmat(float (*mat)[4]);

// src pixels through mat into dst (count words; dst may be src), byte 3 copied: the
// pixel loop of applymatrix for separate buffers.
void applyMatrixToPixels(const unsigned char* src, unsigned char* dst, std::size_t count,
                         float (*mat)[4]);
// The same one pixel at a time, without vector instructions (the reference of the tests).
void applyMatrixToPixelsScalar(const unsigned char* src, unsigned char* dst, std::size_t count,
                               float (*mat)[4]);

}  // namespace morvane

#endif
