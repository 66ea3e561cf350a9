// The fixed-point hue and HSV conversions of hsv_inline.h, several pixels at a time, written
// once against the lane operations of simd_lanes.h (Sse2: 128-bit, Avx2: 256-bit vectors; one
// pixel per 32-bit lane, or two vectors' pixels in 16-bit lanes). Every step is integer
// arithmetic or a float operation whose result is an exact integer, so both widths give the
// bytes of the scalar functions.
//
// Use: the conversions are in simd::sse2 and simd::avx2 (the second built for AVX2, see
// simd_lanes.h). A loop over them is written once in a .inc file too, included once in a
// namespace that uses simd::sse2 and once, between MORVANE_AVX2_BEGIN and MORVANE_AVX2_END,
// in one that uses simd::avx2, and called from a function marked __attribute__((flatten))
// (and target("avx2") for the AVX2 copy), so that every helper is inlined into it.
#ifndef MORVANE_PRIMITIVES_HSV_SIMD_H
#define MORVANE_PRIMITIVES_HSV_SIMD_H

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MORVANE_HSV_SIMD 1

#include <immintrin.h>

#include <cstdint>

#include "morvane/primitives.h"
#include "morvane/tonetables.h"
#include "primitives/simd_lanes.h"

namespace morvane {
namespace hsv {
namespace simd {

// The conversions themselves (hsv_lanes.inc), once per width: simd::sse2 over the lanes of
// simd_lanes.h's Sse2, and simd::avx2 over those of its Avx2, built for AVX2 as a whole.
namespace sse2 {
using V = ::morvane::simd::Sse2;
#include "primitives/hsv_lanes.inc"
}  // namespace sse2

MORVANE_AVX2_BEGIN
namespace avx2 {
using V = ::morvane::simd::Avx2;
#include "primitives/hsv_lanes.inc"
}  // namespace avx2
MORVANE_AVX2_END

}  // namespace simd
}  // namespace hsv
}  // namespace morvane

#endif
#endif
