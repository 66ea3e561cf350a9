// Canvas (id 11): random horizontal jitter. Each pixel is taken, all four bytes, from a
// random offset within its own row, -R/2 .. R - 1 - R/2 with R = max(1, the parameter),
// limited to the row. The generator is restarted from the clock (in seconds) at the start
// of every frame, so frames within one second share their pattern.
// Parameter: 0 "Range" (0..100; reported default always 10).
#ifndef MORVANE_EFFECTS_NOISE_CANVAS_H
#define MORVANE_EFFECTS_NOISE_CANVAS_H

#include <cstdint>

#include "morvane/plugin.h"

namespace morvane {

class CCanvas : public CBaseFilterProc {
public:
    CCanvas(int width, int height) : CBaseFilterProc(width, height) {}

    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

private:
    int m_nRange = 10;  // reported only; never changed
};

// Makes every frame seed the generator with seed instead of the clock (tests only); the
// reset of process state unpins it.
void pinCanvasSeedForTests(uint32_t seed);
void unpinCanvasSeedForTests();

}  // namespace morvane

#endif
