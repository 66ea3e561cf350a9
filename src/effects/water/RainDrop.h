// CRainDrop (effect 72, "RainDrop"): a water surface refracting the picture, hit by a drop
// every few frames. The pace comes from one counter shared by every RainDrop object: each
// frame of any of them counts it down from 10, and a frame that finds it at "Desity" or
// below drops and restarts it. Parameters: 0 "Radius" (0..100, scaled with frames wider
// than 640), 1 "Desity" (0..10: 2 drops every ninth frame, 10 every frame), 2 "Height"
// (0..1000).
#ifndef MORVANE_EFFECTS_WATER_RAINDROP_H
#define MORVANE_EFFECTS_WATER_RAINDROP_H

#include <cstdint>

#include "effects/water/water_surface.h"
#include "morvane/plugin.h"

namespace morvane {

class CRainDrop : public CBaseFilterProc {
public:
    CRainDrop(int width, int height);
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;
    // The frame's drop (when the shared counter says so), refraction and wave step.
    void WaterUpData();

    void CalcWater(int page, int damping);
    void DrawWater(int page);
    static unsigned Isqrt(unsigned x) { return water::isqrt(x); }
    // Adds height over the disc of radius r = radius * max(1, w / 640); a negative x or y is
    // placed at random, and the blob is skipped when the frame has no room for it.
    void HeightBlob(int64_t x, int64_t y, int radius, int height, int page);
    // One drop of the current Radius and Height at (x, y) on the current page.
    void WaterDrop(int64_t x, int64_t y);

    // Inspection for tests.
    const water::Surface& surface() const { return m_surface; }
    // Slope multiplier of the refraction: (int)(f * f), f = max(1, w / 640).
    int multiplier() const;

private:
    void render(const unsigned char* src, unsigned char* dst, const _tagEffectParams* params);
    // Counts the shared counter down and says whether this frame drops.
    bool takeDropTurn() const;

    water::Surface m_surface;
    int m_nDesity = 2;
    int m_nRadius = 100;
    int m_damping = 3;
    int m_dropHeight = 321;
    unsigned char* m_dst = nullptr;
    const unsigned char* m_pixels = nullptr;  // what this frame refracts
};

// The counter shared by every RainDrop object (10 in a freshly loaded library).
int rainDropCounter();
// Back to 10 (tests only; part of the reset of process state).
void resetRainDropCounterForTests();

}  // namespace morvane

#endif
