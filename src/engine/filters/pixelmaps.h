// Filters that map each pixel (or each row) of the frame on its own, run in place by the
// filter dispatcher. Every routine takes a frame validated by ExcuteAmEffect, steps rows by
// its stride, keeps the A byte unless it says otherwise, and returns 0 (the palette
// returns -6 when its work memory cannot be had).
#ifndef MORVANE_ENGINE_FILTERS_PIXELMAPS_H
#define MORVANE_ENGINE_FILTERS_PIXELMAPS_H

#include <cstdint>

#include "engine/core.h"

int DoFilterNoise(AME_IMAGE* img, AME_INST* inst);       // light grey dots (random)
int DoFilterMosaic(AME_IMAGE* img, AME_INST* inst);      // square blocks
int DoFilterSplash(AME_IMAGE* img, AME_INST* inst);      // pixels scattered (random)
int DoFilterFilmGrain(AME_IMAGE* img, AME_INST* inst);   // grain (random)
int DoFilterExposure(AME_IMAGE* img, AME_INST* inst);    // log curve
int DoFilterEmboss(AME_IMAGE* img, AME_INST* inst);      // grey relief
int DoFilterAChannel(AME_IMAGE* img, AME_INST* inst);    // keep one channel (subMode)
int DoFilterGrayScale(AME_IMAGE* img, AME_INST* inst);
int DoFilterBinary(AME_IMAGE* img, AME_INST* inst);
int DoFilterXRays(AME_IMAGE* img, AME_INST* inst);
int DoFilterNegative(AME_IMAGE* img, AME_INST* inst);
int DoFilterThermal(AME_IMAGE* img, AME_INST* inst);
int DoFilterTritone(AME_IMAGE* img, AME_INST* inst);
int DoFilterTritone2(AME_IMAGE* img, AME_INST* inst);
int DoFilterSolarize(AME_IMAGE* img, AME_INST* inst);
int DoFilterFlipX(AME_IMAGE* img, AME_INST* inst);
int DoFilterFlipY(AME_IMAGE* img, AME_INST* inst);
int DoFilterFlipA(AME_IMAGE* img, AME_INST* inst);
int DoFilterMirrorX(AME_IMAGE* img, AME_INST* inst);
int DoFilterMirrorY(AME_IMAGE* img, AME_INST* inst);
int DoFilterSunShine(AME_IMAGE* img, AME_INST* inst);
int DoFilterTemperature(AME_IMAGE* img, AME_INST* inst);
int DoFilterOneColor(AME_IMAGE* img, AME_INST* inst);
int DoFilterHoodWink(AME_IMAGE* img, AME_INST* inst);
int DoFilterLnk(AME_IMAGE* img, AME_INST* inst);
int DoImageContrast(AME_IMAGE* img, AME_INST* inst);
int DoFilterContrast(AME_IMAGE* img, AME_INST* inst);

// Nearest palette colour per pixel through a 32 KB cache of 15-bit colour cells in the
// work memory, built once per instance (change bit 1). colours are R, G, B triples.
int DoFilterPalette(AME_IMAGE* img, AME_INST* inst, const uint8_t colours[][3], int count);
int DoFilterTCVGA(AME_IMAGE* img, AME_INST* inst);
int DoFilterCartoon(AME_IMAGE* img, AME_INST* inst);

// The palettes, under the names of the routines that use them.
struct DoFilterTCVGA {
    static const uint8_t COLORS[16][3];
};
struct DoFilterCartoon {
    static const uint8_t COLORS[97][3];
};

#endif
