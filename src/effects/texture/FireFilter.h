// CFireFilter (effect 57, "Fire"): a field of h + 3 lines of byte intensities, fed every
// frame by random runs of hot spots on one line and spread upward by a seven-point mean
// that dies out below 60; a fire palette
// (black, red, yellow, white) is blended over the source wherever it is not black.
// The fire rises: frame row y shows fire line h + 2 - y, so line 0 lies below the bottom
// row and FireSourcePosY counts from the bottom.
// Parameters: 0 "FireSourcePosX", 1 "FireWidthArea" (start and width of the burning range
// in percent of the frame width), 2 "FireSourcePosY" (hot-spot line in percent of the
// height; a change puts the fire out), 3 "FlameHeight" (palette entries blanked at the
// cold end), 4 "FireAlpha" (blend weight in 1/256). Each reported default is the value the
// object currently holds. The hot spots come from the library's process-wide generator.
#ifndef MORVANE_EFFECTS_TEXTURE_FIREFILTER_H
#define MORVANE_EFFECTS_TEXTURE_FIREFILTER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/effect.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

class CFireFilter final : public Effect<CFireFilter> {
public:
    CFireFilter(int width, int height);
    static const ParamTable<CFireFilter>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Sets the line count, allocates the zeroed fire buffer when missing (false when memory
    // is short), rebuilds the line list and the palette.
    bool InitFire();
    void InitPallette();
    // Clears the hot-spot line and every line below it, and the columns outside the fire
    // range in buffer rows 0..h - 1.
    void ClrHotSpots();
    // ClrHotSpots, then random runs of 254 on the hot-spot line inside the fire range.
    void SetHotSpots();
    // Spreads the fire upward over the fire range, from the hot-spot line to line h.
    void MakeLines();
    // Mean of the seven bytes round line l at column x as the buffer holds them now (0 below
    // 60): line l - 1 (line 0 for l = 0) and line l + 1 at x, and five consecutive bytes of
    // line l from x - 2 on, which at the row ends reach into the neighbouring lines. 0 for
    // a point MakeLines never takes: outside 0 <= x < w, 0 <= l < h.
    int Average(int x, int l) const;
    // Spreads the fire and blends it over a whole frame of w x h pixels (rows pitch bytes
    // apart, at least w * 4) with weight 80, black included. Not used by DoEffect.
    void Render(unsigned* frame, int pitch);

    // Tests: the fire buffer (w x (h + 3) bytes and two bytes of padding, null before the
    // first frame), the line that holds the hot spots, the palette (0x00RRGGBB).
    unsigned char* fireBuffer() { return m_fire.get(); }
    std::size_t fireBufferBytes() const { return m_fireBytes; }
    int hotLine() const;
    const int* palette() const { return m_palette; }

    double FireSourcePosX = 0.0;  // fractions of the width
    double FireWidthArea = 1.0;
    int FlameHeight = 60;
    int FireSourcePosY = 1;
    int FireAlpha = 150;

private:
    void blend(unsigned char* frame, std::size_t pitch, int alpha, bool blackToo) const;
    unsigned char* line(int l) { return m_fire.get() + m_lines[static_cast<std::size_t>(l)]; }
    const unsigned char* line(int l) const {
        return m_fire.get() + m_lines[static_cast<std::size_t>(l)];
    }
    // Columns [first, end) that MakeLines spreads.
    void spreadRange(int& first, int& end) const;

    int m_lineCount;
    int m_posYAsked = 1;   // the frame's FireSourcePosY; a change puts the fire out
    int m_hotChance = 20;  // in 101
    int m_longestRun = 35;
    // Colour stops as 0x00BBGGRR: black, red, yellow, white.
    uint32_t m_stops[4] = {0, 255, 65535, 0xFFFFFF};
    ZeroedArray<unsigned char> m_fire;
    std::size_t m_fireBytes = 0;
    int m_palette[256] = {};
    std::vector<std::size_t> m_lines;  // byte offset of each line in the buffer
};

}  // namespace morvane

#endif
