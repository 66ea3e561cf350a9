// Frame loops of the fixed-point HSV conversions: one pixel at a time (the functions of
// hsv_inline.h), or four (SSE2) or eight (AVX2, chosen at run time) at a time with the
// lane forms of hsv_simd.h. All give the same bytes.
#ifndef MORVANE_PRIMITIVES_HSV_ROWS_H
#define MORVANE_PRIMITIVES_HSV_ROWS_H

#include <cstdint>

namespace morvane {
namespace hsv {

enum class RowLoop { Plain, Sse2, Avx2 };
bool rowLoopAvailable(RowLoop loop);
// The loop in use: the pinned one where it is available, else the best the processor has.
RowLoop activeRowLoop();
// Tests and benchmarks only: every row uses loop (the plain one where loop is not
// available); unpinning, part of the reset of process state, restores the best loop.
void pinRowLoopForTests(RowLoop loop);
void unpinRowLoopForTests();

// n pixels (B, G, R, A bytes) through Rgb2Hsv360, the hue turned by shift (0..359) and
// wrapped into 0..359, and Hsv2Rgb360; alpha kept. out may be in.
void rotateHues(const uint8_t* in, uint8_t* out, int n, int shift);

}  // namespace hsv
}  // namespace morvane

#endif
