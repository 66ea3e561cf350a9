// Mosaic (id 24): the frame is tiled from its top-left corner in blocks of X x Y pixels and
// every block, the narrower ones at the right edge and the lower ones at the bottom included,
// is filled with the mean of its own pixels (each of the four bytes summed over the block and
// divided by its pixel count, truncated). Parameters: 0 "XBlockSize", 1 "YBlockSize"
// (1..100); the block sides are the host values + 1, truncated, and at least 1. Both report
// the side last applied minus 1.
#ifndef MORVANE_EFFECTS_MOSAIC_MOSAICS_H
#define MORVANE_EFFECTS_MOSAIC_MOSAICS_H

#include "framework/effect.h"

namespace morvane {

class CMosaics final : public Effect<CMosaics> {
public:
    CMosaics(int width, int height) : Effect(width, height, {0, WithoutBlock::Zeros}) {}

    static const ParamTable<CMosaics>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // The pixel whose bytes are the means of the bytes of the width x height block at start
    // (rows pitch pixels apart); sums are 64-bit, so any block size is exact.
    static unsigned int Average(const unsigned int* start, int width, int height, int pitch);
    // Fills the width x height block at start (rows pitch pixels apart) with pixel.
    static void FillBlock(unsigned int* start, int width, int height, int pitch,
                          unsigned int pixel);

    int blockWidth() const { return m_nX; }
    int blockHeight() const { return m_nY; }

private:
    int m_nX = 4;
    int m_nY = 4;
};

}  // namespace morvane

#endif
