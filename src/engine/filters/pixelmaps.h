// Filters that map each pixel (or each row) of the frame on its own, run in place by the
// filter dispatcher. Every routine takes a frame validated by ExcuteAmEffect, steps rows by
// its stride, keeps the A byte unless it says otherwise, and returns 0 (the palette
// returns -6 when its work memory cannot be had).
#ifndef MORVANE_ENGINE_FILTERS_PIXELMAPS_H
#define MORVANE_ENGINE_FILTERS_PIXELMAPS_H

#include <cstdint>

#include "engine/core.h"

extern "C" {

MORVANE_EXPORT int DoFilterNoise(AME_IMAGE* img, AME_INST* inst);      // light grey dots (random)
MORVANE_EXPORT int DoFilterMosaic(AME_IMAGE* img, AME_INST* inst);     // square blocks
MORVANE_EXPORT int DoFilterSplash(AME_IMAGE* img, AME_INST* inst);     // pixels scattered (random)
MORVANE_EXPORT int DoFilterFilmGrain(AME_IMAGE* img, AME_INST* inst);  // grain (random)
MORVANE_EXPORT int DoFilterExposure(AME_IMAGE* img, AME_INST* inst);   // log curve
MORVANE_EXPORT int DoFilterEmboss(AME_IMAGE* img, AME_INST* inst);     // grey relief
MORVANE_EXPORT int DoFilterAChannel(AME_IMAGE* img, AME_INST* inst);   // keep one channel (subMode)
MORVANE_EXPORT int DoFilterGrayScale(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterBinary(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterXRays(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterNegative(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterThermal(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterTritone(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterTritone2(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterSolarize(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterFlipX(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterFlipY(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterFlipA(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterMirrorX(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterMirrorY(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterSunShine(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterTemperature(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterOneColor(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHoodWink(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterLnk(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoImageContrast(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterContrast(AME_IMAGE* img, AME_INST* inst);

// Nearest palette colour per pixel through a 32 KB cache of 15-bit colour cells in the
// work memory, built once per instance (change bit 1). colours are R, G, B triples.
MORVANE_EXPORT int DoFilterPalette(AME_IMAGE* img, AME_INST* inst, const uint8_t colours[][3],
                                   int count);
MORVANE_EXPORT int DoFilterTCVGA(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterCartoon(AME_IMAGE* img, AME_INST* inst);

}  // extern "C"

// The palettes, under the names of the routines that use them.
struct DoFilterTCVGA {
    static const uint8_t COLORS[16][3];
};
struct DoFilterCartoon {
    static const uint8_t COLORS[97][3];
};

#endif
