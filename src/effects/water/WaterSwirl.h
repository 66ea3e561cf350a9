// CWaterSwirl (effect 62, "WaterSwirl"): a water surface refracting the picture, stirred by
// one blob that circles the point (X, Y) (in percent of the frame) by 50/2048 of a turn per
// frame. Parameters: 0 "Radius" (0..100), 1 "Desity" (the wave damping shift, 0..10), 2 "X"
// and 3 "Y" (0..100), each reported back as the value last applied (X and Y in percent).
// The value in slot 4 is a reset request: exactly 1.0 flattens the surface before the frame.
#ifndef MORVANE_EFFECTS_WATER_WATERSWIRL_H
#define MORVANE_EFFECTS_WATER_WATERSWIRL_H

#include <cstdint>

#include "effects/water/water_effect.h"

namespace morvane {

class CWaterSwirl final : public WaterEffect<CWaterSwirl> {
public:
    // Bit of the flags that selects height blobs (set in the preset) over warp blobs.
    static constexpr uint32_t kHeightBlobs = 0x4000;

    CWaterSwirl(int width, int height);
    static const ParamTable<CWaterSwirl>& parameters();
    // The source into the destination (what the refraction leaves shows it) and into the
    // copy, then WaterUpData. While memory is short the frame shows the source.
    void render(const unsigned char* src, unsigned char* dst);

    // Fills the sine and cosine tables (the constructor already has).
    void FCreateSines();
    // Refracts the source copy by page `page` into the current destination, every pixel.
    void DrawWater(int page);
    // Adds height to every cell of the disc; a negative x or y is placed at random.
    void HeightBlob(int64_t x, int64_t y, int radius, int height, int page);
    // Adds (radius - distance) * (height >> 5) to every cell of the disc.
    void WarpBlob(int64_t x, int64_t y, int radius, int height, int page);
    // The frame's blob, refraction and wave step (what render runs after its set-up).
    void WaterUpData();

    // Inspection for tests.
    int xPixel() const { return m_xPixel; }
    int yPixel() const { return m_yPixel; }
    uint32_t angle() const { return m_angle; }
    void setFlags(uint32_t flags) { m_flags = flags; }

private:
    int m_sine[water::kTableSize];
    int m_cosine[water::kTableSize];
    int m_xPixel = 50;
    int m_yPixel = 40;
    // The position as the host gives it, in percent, reported as the defaults of X and Y.
    double m_xPercent = 50;
    double m_yPercent = 40;
    uint32_t m_flags = kHeightBlobs;
    int m_nDesity = 4;
    int m_nRadius = 59;
    int m_blobHeight = 300;
    uint32_t m_angle = 0;
};

}  // namespace morvane

#endif
