// CRainDrop (effect 72, "RainDrop"): a water surface refracting the picture, hit by a drop
// every few frames. The pace comes from one counter shared by every RainDrop object: each
// frame of any of them counts it down from 10, and a frame that finds it at "Desity" or
// below drops and restarts it. Parameters: 0 "Radius" (0..100, scaled with frames wider
// than 640), 1 "Desity" (0..10: 2 drops every ninth frame, 10 every frame), 2 "Height"
// (0..1000), each reported back as the value last applied.
#ifndef MORVANE_EFFECTS_WATER_RAINDROP_H
#define MORVANE_EFFECTS_WATER_RAINDROP_H

#include <cstdint>

#include "effects/water/water_effect.h"

namespace morvane {

class CRainDrop final : public WaterEffect<CRainDrop> {
public:
    CRainDrop(int width, int height) : WaterEffect(width, height, {0, WithoutBlock::Skip}) {}
    static const ParamTable<CRainDrop>& parameters();
    // The frame's drop (when the shared counter says so), refraction and wave step.
    void WaterUpData();

    // Adds height over the disc of radius r = radius * max(1, w / 640); a negative x or y is
    // placed at random, and the blob is skipped when the frame has no room for it.
    void HeightBlob(int64_t x, int64_t y, int radius, int height, int page);
    // One drop of the current Radius and Height at (x, y) on the current page.
    void WaterDrop(int64_t x, int64_t y);
    // Slope multiplier of the refraction: (int)(f * f), f = max(1, w / 640).
    int multiplier() const;

private:
    // Counts the shared counter down and says whether this frame drops.
    bool takeDropTurn() const;

    int m_nDesity = 2;
    int m_nRadius = 100;
    int m_damping = 3;
    int m_dropHeight = 321;
};

// The counter shared by every RainDrop object (10 in a freshly loaded library).
int rainDropCounter();
// Back to 10 (tests only; part of the reset of process state).
void resetRainDropCounterForTests();

}  // namespace morvane

#endif
