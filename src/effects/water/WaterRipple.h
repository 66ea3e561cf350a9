// CWaterRipple (effect 34, "WaterRipple"): a water surface refracting the picture, hit by a
// drop at a random place every frame. Parameters: 0 "Level" (the drop's radius, scaled with
// frames wider than 640, 0..100), 1 "Height" (its strength, 0..1000). A parameter block of
// another effect id is ignored and the destination left as it is.
#ifndef MORVANE_EFFECTS_WATER_WATERRIPPLE_H
#define MORVANE_EFFECTS_WATER_WATERRIPPLE_H

#include <cstdint>

#include "effects/water/water_surface.h"
#include "morvane/plugin.h"

namespace morvane {

class CWaterRipple : public CBaseFilterProc {
public:
    static constexpr int kEffectId = 34;

    CWaterRipple(int width, int height);
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;
    // The frame's drop, refraction and wave step; DoEffect ends with it.
    virtual void WaterUpData();

    void CalcWater(int page, int damping);
    void DrawWater(int page);
    static unsigned Isqrt(unsigned x) { return water::isqrt(x); }
    // Adds (r - distance) * (height >> 5) over the disc of radius r = radius * max(1, w / 640);
    // a negative x or y is placed at random.
    void WarpBlob(int64_t x, int64_t y, int radius, int height, int page);
    // One drop of the current Level and Height at (x, y) on the current page.
    void WaterDrop(int64_t x, int64_t y);

    // Inspection for tests.
    const water::Surface& surface() const { return m_surface; }
    // Slope multiplier of the refraction: 1 below 1280 pixels of width, else w / 640.
    int multiplier() const;

private:
    void render(const unsigned char* src, unsigned char* dst, const _tagEffectParams* params);

    water::Surface m_surface;
    int m_damping = 4;
    int m_nLevel = 71;
    int m_dropHeight = 349;
    unsigned char* m_dst = nullptr;
    const unsigned char* m_pixels = nullptr;  // what this frame refracts
};

}  // namespace morvane

#endif
