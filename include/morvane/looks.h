// libMorvane photo-look routines: whole-frame looks that run in place on an engine frame,
// and the small per-pixel helpers they are built from. Every routine here is exported under
// its own unmangled name; some of them no code of the library calls.
//
// Frames are AME_IMAGE records (morvane/engine.h): 4 bytes per pixel, B, G, R, A.
#ifndef MORVANE_LOOKS_H
#define MORVANE_LOOKS_H

#include <stdint.h>

#include "morvane/engine.h"
#include "morvane/plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---------------------------------------------------------------------------------------
// Jigsaw mosaics and tint lifts
// ---------------------------------------------------------------------------------------

// One pixel as it lies in a frame: B, G, R, A. A pointer may point into a frame's bits.
typedef struct AME_PIXEL {
    uint8_t B;
    uint8_t G;
    uint8_t R;
    uint8_t A;
} AME_PIXEL;

// Tint adjusters: out's R, G and B become in's channels lifted toward mid-grey,
// c - ((c * k) >> 7) + k with the tint's k for that channel (128 stays 128). out's A is not
// written; out may be in.
MORVANE_EXPORT void AdjustforJigsaw_Spring(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_Summer(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_Autumn(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_Winter(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_PurpleGreen(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_BrownGray(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_BrownGreen(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_BlueGreen(AME_PIXEL* out, AME_PIXEL* in);

// Jigsaw mosaics (engine filter ids 89..94 in letter order): the frame cut into tinted
// pieces with white or black seams, some with a shadow ramp beside a seam. Each changes B, G
// and R and keeps A, steps rows by the frame's stride, keeps no state, ignores inst and
// returns 0. Seams scale with the width. On a frame too small for the whole layout the
// layout is clipped to the frame: pixels it does not reach keep their values.
MORVANE_EXPORT int DoFilterJigsawA(AME_IMAGE* img, AME_INST* inst);  // two interlocking pieces
MORVANE_EXPORT int DoFilterJigsawB(AME_IMAGE* img, AME_INST* inst);  // four tiles, black seams
MORVANE_EXPORT int DoFilterJigsawC(AME_IMAGE* img, AME_INST* inst);  // 2 x 2 tiles, black seams
MORVANE_EXPORT int DoFilterJigsawD(AME_IMAGE* img, AME_INST* inst);  // four irregular pieces
MORVANE_EXPORT int DoFilterJigsawE(AME_IMAGE* img, AME_INST* inst);  // four irregular pieces
MORVANE_EXPORT int DoFilterJigsawF(AME_IMAGE* img, AME_INST* inst);  // four irregular pieces

// ---------------------------------------------------------------------------------------
// End of the jigsaw mosaics and tint lifts
// ---------------------------------------------------------------------------------------

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
