// Box blurs of BGRA frames as row passes with 16-bit sums: each row's horizontal box
// sums come from a running (prefix) sum, the vertical ones from column sums kept for a
// whole row and moved one row at a time, and every average is a multiply by an exact
// reciprocal. The frame is blurred in place through a ring of horizontally blurred rows,
// so no copy of the frame is made. The vector loops are SSE2 or AVX2 (framework/vector_path.h).
#ifndef MORVANE_LOOKS_BOX_ROWS_H
#define MORVANE_LOOKS_BOX_ROWS_H

#include <cstdint>

#include "morvane/looks.h"

namespace morvane {
namespace looks {

// floor(s / n) for every 0 <= s <= 255 n as (s * m) >> (16 + shift), with m < 2^16 so a
// 16-bit high multiply does it. Exact for 2 <= n <= kMaxWindow16 (the proof is in
// windowDivider; a test checks every n and s).
constexpr int kMaxWindow16 = 185;
struct WindowDivider {
    uint16_t m;
    int shift;
};
WindowDivider windowDivider(int n);
inline int divideWindow(const WindowDivider& d, uint32_t s) {
    return static_cast<int>((s * d.m) >> (16 + d.shift));
}

// True when the row passes below apply: frames of at least 2 x 2 whose windows, clamped to
// the frame, hold at most kMaxWindow16 pixels along each side.
bool boxRowsApply(const AME_IMAGE* img, int r);

// ImageMeanBlurStandard: horizontal box averages of columns 0 .. w - 2 (the last column
// kept), then vertical box averages of every pixel, windows clamped to the frame. B, G, R
// change; alpha is kept. 0, or -2 without working memory (the frame then unchanged).
int boxBlurRows(AME_IMAGE* img, int r);

// ImageAverageBlurWithInterval: horizontal box averages on the even columns below w - 1,
// the odd ones below w - 1 the mean of their two neighbours; then vertical box averages
// on the even rows, the odd rows below h - 1 the mean of the rows above and below.
int intervalBlurRows(AME_IMAGE* img, int r);

}  // namespace looks
}  // namespace morvane

#endif
