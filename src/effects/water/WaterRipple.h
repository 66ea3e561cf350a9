// CWaterRipple (effect 34, "WaterRipple"): a water surface refracting the picture, hit by a
// drop at a random place every frame. Parameters: 0 "Level" (the drop's radius, scaled with
// frames wider than 640, 0..100), 1 "Height" (its strength, 0..1000), each reported back as
// the value last applied. A parameter block of another effect id is ignored and the
// destination left as it is.
#ifndef MORVANE_EFFECTS_WATER_WATERRIPPLE_H
#define MORVANE_EFFECTS_WATER_WATERRIPPLE_H

#include <cstdint>

#include "effects/water/water_effect.h"

namespace morvane {

class CWaterRipple final : public WaterEffect<CWaterRipple> {
public:
    static constexpr int kEffectId = 34;

    CWaterRipple(int width, int height)
        : WaterEffect(width, height, {kEffectId, WithoutBlock::Skip}) {}
    static const ParamTable<CWaterRipple>& parameters();
    // The frame's drop, refraction and wave step; each frame ends with it.
    virtual void WaterUpData();

    // Adds (r - distance) * (height >> 5) over the disc of radius r = radius * max(1, w / 640);
    // a negative x or y is placed at random.
    void WarpBlob(int64_t x, int64_t y, int radius, int height, int page);
    // One drop of the current Level and Height at (x, y) on the current page.
    void WaterDrop(int64_t x, int64_t y);
    // Slope multiplier of the refraction: 1 below 1280 pixels of width, else w / 640.
    int multiplier() const;

private:
    int m_damping = 4;
    int m_nLevel = 71;
    int m_dropHeight = 349;
};

}  // namespace morvane

#endif
