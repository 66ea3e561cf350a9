// CWaterSwirl (effect 62, "WaterSwirl"): a water surface refracting the picture, stirred by
// one blob that circles the point (X, Y) (in percent of the frame) by 50/2048 of a turn per
// frame. Parameters: 0 "Radius" (0..100), 1 "Desity" (the wave damping shift, 0..10), 2 "X"
// and 3 "Y" (0..100). The value in slot 4 is a reset request: exactly 1.0 flattens the
// surface before the frame.
#ifndef MORVANE_EFFECTS_WATER_WATERSWIRL_H
#define MORVANE_EFFECTS_WATER_WATERSWIRL_H

#include <cstdint>

#include "effects/water/water_surface.h"
#include "morvane/plugin.h"

namespace morvane {

class CWaterSwirl : public CBaseFilterProc {
public:
    // Bit of the flags that selects height blobs (set in the preset) over warp blobs.
    static constexpr uint32_t kHeightBlobs = 0x4000;

    CWaterSwirl(int width, int height);
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    // Fills the sine and cosine tables (the constructor already has).
    void FCreateSines();
    // One wave step into page `page` from the other one.
    void CalcWater(int page, int damping);
    // Refracts the source copy by page `page` into the current destination.
    void DrawWater(int page);
    static unsigned Isqrt(unsigned x) { return water::isqrt(x); }
    // Adds height to every cell of the disc; a negative x or y is placed at random.
    void HeightBlob(int64_t x, int64_t y, int radius, int height, int page);
    // Adds (radius - distance) * (height >> 5) to every cell of the disc.
    void WarpBlob(int64_t x, int64_t y, int radius, int height, int page);
    // The frame's blob, refraction and wave step (what DoEffect runs after its set-up).
    void WaterUpData();

    // Inspection for tests.
    const water::Surface& surface() const { return m_surface; }
    int xPixel() const { return m_xPixel; }
    int yPixel() const { return m_yPixel; }
    uint32_t angle() const { return m_angle; }
    void setFlags(uint32_t flags) { m_flags = flags; }

private:
    void render(const unsigned char* src, unsigned char* dst, const _tagEffectParams* params);

    water::Surface m_surface;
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
    unsigned char* m_dst = nullptr;
};

}  // namespace morvane

#endif
