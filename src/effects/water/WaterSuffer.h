// CWaterSuffer (effect 69, "WaterSuffer"): a water surface refracting the picture, dragged
// by a surfer: two smooth dips that follow a looping path over the frame, whose speed is
// set in units per second (the frame rate sets how far it moves per frame). No parameters.
#ifndef MORVANE_EFFECTS_WATER_WATERSUFFER_H
#define MORVANE_EFFECTS_WATER_WATERSUFFER_H

#include <cstdint>

#include "effects/water/water_effect.h"

namespace morvane {

class CWaterSuffer final : public WaterEffect<CWaterSuffer> {
public:
    // Bit of the flags that selects point pokes over sine blobs (clear in the preset).
    static constexpr uint32_t kPointPokes = 0x4000;

    CWaterSuffer(int width, int height);
    // The surfer step, refraction and wave step; each frame ends with it.
    virtual void WaterUpData();

    void FCreateSines();
    // Adds ((cos[d] + 65535) * height) >> 19 over the disc of the radius, d the distance in
    // 1024ths of the radius: a smooth bump (a dip for a negative height) of height / 4 at
    // the centre. A negative x or y is placed at random.
    void SineBlob(int64_t x, int64_t y, int radius, int height, int page);

    // Slope multiplier of the refraction.
    int multiplier() const { return 1; }

    // Inspection for tests.
    uint32_t angle1() const { return m_a1; }
    uint32_t angle2() const { return m_a2; }
    int64_t previousX() const { return m_px; }
    int64_t previousY() const { return m_py; }
    void setFlags(uint32_t flags) { m_flags = flags; }

private:
    void surf(int page);

    int m_sine[water::kTableSize];
    int m_cosine[water::kTableSize];
    uint32_t m_flags = 0;
    int m_damping = 4;
    int m_pokeHeight = 600;
    uint32_t m_a1 = 0;
    uint32_t m_a2 = 0;
    int64_t m_px = 80;
    int64_t m_py = 80;
};

}  // namespace morvane

#endif
