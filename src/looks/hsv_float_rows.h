// Rows through the looks' float-saturation HSV with one hue for the whole row (the rainbow
// looks): pixel by pixel Hsv2Rgb_FLOAT(hue, V, A, S) of the pixel's own value V (its
// largest channel), alpha A and saturation S, the saturation Rgb2Hsv_FLOAT gives or 1.
// Four pixels at a time in SSE2 lanes; the bytes are those of the per-pixel calls.
#ifndef MORVANE_LOOKS_HSV_FLOAT_ROWS_H
#define MORVANE_LOOKS_HSV_FLOAT_ROWS_H

#include <cstdint>

namespace morvane {
namespace looks {

enum class RowSaturation { OwnSaturation, FullSaturation };

// n pixels (B, G, R, A bytes) rewritten in place with hue for every one of them.
void fixedHueRow(uint8_t* px, int n, int hue, RowSaturation saturation);
// The same through the per-pixel functions (the reference of the tests).
void fixedHueRowPlain(uint8_t* px, int n, int hue, RowSaturation saturation);

}  // namespace looks
}  // namespace morvane

#endif
