// Old-film and photographic-print looks of the filter family: per-channel curve sets, grey
// tints with flicker or grain, four-season strips, and the dust-and-scratch pass they share.
// Each routine works in place on a validated frame, steps rows by the stride and keeps the
// A byte.
#ifndef MORVANE_ENGINE_FILTERS_RETRO_H
#define MORVANE_ENGINE_FILTERS_RETRO_H

#include <cstdint>

#include "engine/core.h"

extern "C" {

MORVANE_EXPORT int DoFilterOldMovie(AME_IMAGE* img, AME_INST* inst);    // 44
MORVANE_EXPORT int DoFilter1839(AME_IMAGE* img, AME_INST* inst);        // 45
MORVANE_EXPORT int DoFilter1920(AME_IMAGE* img, AME_INST* inst);        // 46
MORVANE_EXPORT int DoFilter7OS(AME_IMAGE* img, AME_INST* inst);         // 47
MORVANE_EXPORT int DoFilterSiena(AME_IMAGE* img, AME_INST* inst);       // 48
MORVANE_EXPORT int DoFilterJapaness(AME_IMAGE* img, AME_INST* inst);    // 49
MORVANE_EXPORT int DoFilterCyanBlue(AME_IMAGE* img, AME_INST* inst);    // 50
MORVANE_EXPORT int DoFilterMovie(AME_IMAGE* img, AME_INST* inst);       // 51
MORVANE_EXPORT int DoFilterCrossPro(AME_IMAGE* img, AME_INST* inst);    // 52
MORVANE_EXPORT int DoFilterRetro(AME_IMAGE* img, AME_INST* inst);       // 53
MORVANE_EXPORT int DoFilterGrayRetro(AME_IMAGE* img, AME_INST* inst);   // 54
MORVANE_EXPORT int DoFilterCinnamon(AME_IMAGE* img, AME_INST* inst);    // 55
MORVANE_EXPORT int DoFilterXPro(AME_IMAGE* img, AME_INST* inst);        // 56
MORVANE_EXPORT int DoFilterSeason(AME_IMAGE* img, AME_INST* inst);      // 65
MORVANE_EXPORT int DoFilterJapanLomo(AME_IMAGE* img, AME_INST* inst);   // 74
MORVANE_EXPORT int DoFilterYouthFresh(AME_IMAGE* img, AME_INST* inst);  // 75
MORVANE_EXPORT int DoFilterBlueTears(AME_IMAGE* img, AME_INST* inst);   // 80
MORVANE_EXPORT int DoFilterPurpleLove(AME_IMAGE* img, AME_INST* inst);  // 81

// Stamps dustCount dust specks and scratchCount vertical scratches onto the frame: 0, or -6
// with the frame unchanged when its working pictures cannot be had.
MORVANE_EXPORT int DoAndNoise(AME_IMAGE* img, int dustCount, int scratchCount);
// Darkens the frame outside a centred ellipse of the given size: 0, or -4 with the frame
// unchanged for an ellipse less than 2 pixels high.
MORVANE_EXPORT int DoAddFrame(AME_IMAGE* img, int ellipseWidth, int ellipseHeight);

// The engine's own curves of the seasons and XPro looks, and the dust patches.
extern const uint8_t ProBlue[256], ProGreen[256], ProRed[256];
extern const uint8_t PurpleBlue[256], PurpleGreen[256], PurpleRed[256];
extern const uint8_t AEffect_Noise[608];
}

#endif
