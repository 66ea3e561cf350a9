// Frame loops of the fixed-point HSV conversions: one pixel at a time (the functions of
// hsv_inline.h), or four (SSE2) or eight (AVX2) at a time with the lane forms of
// hsv_simd.h, as the library's vector path (framework/vector_path.h) chooses. All give the
// same bytes.
#ifndef MORVANE_PRIMITIVES_HSV_ROWS_H
#define MORVANE_PRIMITIVES_HSV_ROWS_H

#include <cstdint>

namespace morvane {
namespace hsv {

// n pixels (B, G, R, A bytes) through Rgb2Hsv360, the hue turned by shift (0..359) and
// wrapped into 0..359, and Hsv2Rgb360; alpha kept. out may be in.
void rotateHues(const uint8_t* in, uint8_t* out, int n, int shift);

}  // namespace hsv
}  // namespace morvane

#endif
