// Edge glow: where the Sobel edge lightness of a pixel passes a threshold, the pixel keeps
// its hue and saturation and takes a lightness raised by the edge; elsewhere it keeps its
// colour, or, with a positive Redscale, is darkened by that fraction. Alpha is the source's.
// Parameters: 0 "Thresh" (edge lightness threshold, percent of 255), 1 "Upscale" (percent
// of the edge lightness added), 2 "Redscale" (percent by which non-edge pixels darken);
// each reports the value last applied. Blocks of another effect id are ignored.
#ifndef MORVANE_EFFECTS_EDGES_EDGEGLOWFILTER_H
#define MORVANE_EFFECTS_EDGES_EDGEGLOWFILTER_H

#include <cstdint>

#include "framework/clamp.h"
#include "framework/zeroed_buffer.h"
#include "framework/effect.h"

namespace morvane {

class CEdgeglowFilter final : public Effect<CEdgeglowFilter> {
public:
    CEdgeglowFilter(int width, int height) : Effect(width, height, {29, WithoutBlock::Skip}) {}
    static const ParamTable<CEdgeglowFilter>& parameters();
    // A frame without an interior, or without memory for the edge row, is not rendered.
    bool render(const unsigned char* src, unsigned char* dst);

    static int CLAMP0255(int v) { return ::CLAMP0255(v); }

    // Bytes 0..2 of the source pixel s (byte 0 read as red) rebuilt with its hue and
    // saturation and the lightness l (0..255), written to out[0..2].
    static void rebuild(const uint8_t* s, int l, uint8_t* out);

    // Tests only: whether the forms the vector loops compute (the hue curve by sixths of
    // the circle, the byte fractions without a division) give exactly what the tables hold.
    static bool vectorFormsAgreeForTests();

    double thresh() const { return m_dThresh; }
    double upscale() const { return m_dUpscale; }
    double redscale() const { return m_dRedscale; }

private:
    // The Sobel edges of the row being drawn, kept from frame to frame.
    ZeroedArray<uint8_t> m_edges;

    // Fractions: the host's values divided by 100.
    double m_dThresh = 0;
    double m_dUpscale = 0;
    double m_dRedscale = 0;
};

}  // namespace morvane

#endif
