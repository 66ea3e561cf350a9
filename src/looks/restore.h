// Internal pieces of the restoration looks shared with their tests.
#ifndef MORVANE_LOOKS_RESTORE_H
#define MORVANE_LOOKS_RESTORE_H

#include <cstdint>

#include "morvane/looks.h"

namespace morvane {
namespace looks {

// Atmospheric light of a frame whose alpha bytes hold each pixel's dark value: among the
// pixels whose dark value is at least the level reached by the brightest 0.1 % of dark
// values, the first (row by row) with the greatest Y10 above 0 is copied to *out. When no
// pixel qualifies there, the first pixel with the greatest Y10 above 0 over the whole frame
// is taken instead; when every pixel has Y10 0, *out is left as it is. Returns 0.
int estimateAtmospheric(AME_IMAGE* img, AME_PIXEL* out);

// 11 x 11 minimum of a w x h byte plane, the window clamped to the plane; tmp is w x h
// bytes of scratch.
void minimumFilter11(uint8_t* plane, uint8_t* tmp, int w, int h);

// The 8 x 8 ordered-dither index matrix, looked up as kDitherMatrix[x & 7][y & 7].
extern const uint8_t kDitherMatrix[8][8];

}  // namespace looks
}  // namespace morvane

#endif
