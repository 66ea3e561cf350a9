// Canvas (id 11): random horizontal jitter. Each pixel is taken, all four bytes, from a
// random offset within its own row, -R/2 .. R - 1 - R/2 with R = max(1, the parameter),
// limited to the row. The generator is restarted from the clock (in seconds) at the start
// of every frame, so frames within one second share their pattern.
// Parameter: 0 "Range" (0..100; the reported default stays 10).
#ifndef MORVANE_EFFECTS_NOISE_CANVAS_H
#define MORVANE_EFFECTS_NOISE_CANVAS_H

#include <cstdint>

#include "framework/effect.h"

namespace morvane {

class CCanvas final : public Effect<CCanvas> {
public:
    CCanvas(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {}

    static const ParamTable<CCanvas>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

private:
    int m_range = 10;  // the frame's Range as the host sent it
};

// Makes every frame seed the generator with seed instead of the clock (tests only); the
// reset of process state unpins it.
void pinCanvasSeedForTests(uint32_t seed);
void unpinCanvasSeedForTests();

}  // namespace morvane

#endif
