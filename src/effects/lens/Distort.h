// CDistort (effect 20, "Distort"): a wavy distortion. A control grid of points every 8
// pixels is displaced by sine waves whose strength falls to zero at the frame border; each
// 8 x 8 cell is then filled by stepping linearly between its four displaced corners and
// taking the nearest source pixel.
// Parameters: 0 "Amplitude", 1 "Frequency" (both in percent). The values of each frame are
// kept and reported back as the defaults.
#ifndef MORVANE_EFFECTS_LENS_DISTORT_H
#define MORVANE_EFFECTS_LENS_DISTORT_H

#include <cstdint>

#include "framework/effect.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

class CDistort final : public Effect<CDistort> {
public:
    // A source position in 16.16 fixed point. 64 bits wide, so that positions of wide
    // frames and their differences never overflow; within the 32-bit range the arithmetic
    // gives the same integers as 32-bit arithmetic would.
    struct GridPoint {
        int64_t x;
        int64_t y;
    };

    CDistort(int width, int height);
    static const ParamTable<CDistort>& parameters();
    bool render(const unsigned char* src, unsigned char* dst);

    // Points per grid row and column: w / 8 + 1 and h / 8 + 1.
    int gridColumns() const { return m_nWidth / 8 + 1; }
    int gridRows() const { return m_nHeight / 8 + 1; }
    // Fills grid (gridColumns() x gridRows(), row-major) for the current amplitude and
    // frequency; needs a frame of at least 8 x 8.
    void BuildGrid(GridPoint* grid) const;
    // Fills the whole 8 x 8 cells of dst from src through grid. Nothing is written when
    // the frame is narrower or lower than 8 pixels. A pixel whose sample lies outside the
    // source gets the source pixel at its own place; the last w % 8 columns and h % 8 rows
    // are not written.
    void InterpolateGrid(const GridPoint* grid, const unsigned char* src, unsigned char* dst) const;

    double amplitude = 1.0;
    double frequency = 1.0;

private:
    ZeroedArray<GridPoint> m_grid;  // kept between frames; rebuilt every frame
};

}  // namespace morvane

#endif
