// The look toolkit's Gaussian (GaussBlurBGRA) as row passes with 16-bit multiply-adds: a
// vertical pass of whole rows into a copy of the frame, then a horizontal pass of each row
// back into the frame, each weighted sum divided by its window's weight through an exact
// reciprocal. The vector loops are SSE2 or AVX2 (framework/vector_path.h).
#ifndef MORVANE_LOOKS_GAUSS_ROWS_H
#define MORVANE_LOOKS_GAUSS_ROWS_H

#include <cstdint>

#include "morvane/looks.h"

namespace morvane {
namespace looks {

// True when the passes below apply: 255 times the sum of the weights (all positive, centre
// [-reach .. reach]) fits 31 bits, so every weighted sum of bytes does.
bool gaussRowsApply(const int32_t* centre, int reach);

// Vertically then horizontally, each of B, G, R of a pixel (alpha kept) becomes
// sum centre[d] v(d) / sum centre[d] over the offsets d of the window [-reach, reach] that
// stay in the frame, rounded down. 0, or -2 without working memory (the frame unchanged).
int gaussBlurRows(AME_IMAGE* img, const int32_t* centre, int reach);

}  // namespace looks
}  // namespace morvane

#endif
