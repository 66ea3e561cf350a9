// libMorvane colour selection: work in place on the colour families of an engine frame
// record (AME_IMAGE, 32-bit B, G, R, A, rows by stride).
//
// Hues are classified into seven families, 0 red, 1 orange, 2 yellow, 3 green, 4 cyan,
// 5 blue, 6 purple, and 7 for no colour (grey, black, or too weak a hue). "Grey" below means
// B = G = R = (306 R + 601 G + 117 B + 512) >> 10. No function changes the A bytes.
//
// Every function checks its image records first: a record that is null, not 32 bytes, not
// 32 bits per pixel, without pixels, with a stride below width * 4 or a data size below
// stride * height is refused with -3 and nothing is written.
#ifndef MORVANE_COLORSELECT_H
#define MORVANE_COLORSELECT_H

#include <stdint.h>

#include "morvane/engine.h"
#include "morvane/plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

// A colour selection: bits 24..31 the family (7 or more: no colour), bits 16..23 R,
// bits 8..15 G, bits 0..7 B.
typedef uint32_t tag_ACOLOR;

// Keeps the colour where a mask picture, centred on the point (x, y) in pixels, is bright
// and turns the frame grey elsewhere: inside the mask's window each channel becomes
// (c m + Y (256 - m)) >> 8 with m the mask's B byte; the mask's rows are read bottom to
// top. Returns 0.
MORVANE_EXPORT int PCFocusColor(AME_IMAGE* frame, AME_IMAGE* mask, int x, int y);

// The dominant family in the 18 x 18 box around (x, y) (clamped to the frame) and the
// first pixel of the box that belongs to it. A bad record gives 0x07000000.
MORVANE_EXPORT tag_ACOLOR PCGetColorSelected(AME_IMAGE* frame, int x, int y);

// Keeps the hue band of the selection's family (20-degree feathers) and turns the rest
// grey; a selection without colour turns the whole frame grey. Returns 0.
MORVANE_EXPORT int PCKeepColor(AME_IMAGE* frame, tag_ACOLOR color);

// Turns a band around the hue of the selection's colour grey and keeps the rest; a
// selection without colour changes nothing. Returns 0.
MORVANE_EXPORT int PCRemoveColor(AME_IMAGE* frame, tag_ACOLOR color);

// Rotates the hue of every pixel by hueShift degrees (0..359; anything else is -1 with
// the frame unchanged). Returns 0.
MORVANE_EXPORT int PCChangeAllColor(AME_IMAGE* frame, int hueShift);

// Rotates the hue of the band that PCKeepColor keeps by hueShift degrees and turns the
// rest grey. A shift of 0 does nothing; a shift outside 0..360 is -1 with the frame
// unchanged; a selection without colour turns the whole frame grey. Returns 0.
MORVANE_EXPORT int PCChangeKept(AME_IMAGE* frame, tag_ACOLOR color, int hueShift);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
