// CLensCorrection (effect 19, "LenCorrection"): radial lens correction. Each pixel shows
// the source at its offset from the centre scaled by 1 + c1 r^2 + c2 r^4 (r^2 the squared
// distance relative to a quarter of the squared diagonal); positive terms pull pixels
// from farther out (pincushion). Samples beyond the frame are opaque black. The source
// pixel of every destination pixel depends only on the parameters, so the object keeps
// them as a map of pixel offsets, built on the first frame and again when a parameter
// changes.
// Parameters: 0 "X", 1 "Y" (centre in percent), 2 "Center" (c1 in percent), 3 "Edges"
// (c2 in percent). The defaults reported are always the presets.
#ifndef MORVANE_EFFECTS_LENS_LENSCORRECTION_H
#define MORVANE_EFFECTS_LENS_LENSCORRECTION_H

#include <cstdint>

#include "framework/effect.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

class CLensCorrection final : public Effect<CLensCorrection> {
public:
    CLensCorrection(int width, int height) : Effect(width, height, {0, WithoutBlock::Zeros}) {}
    static const ParamTable<CLensCorrection>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Presets (fractions); the frames never change them.
    double X = 0.5;
    double Y = 0.5;
    double Center = 0.5;
    double Edges = 0.5;

private:
    // The centre (pixels) and the two terms, as the frame's parameters give them.
    struct Settings {
        double cx, cy, c1, c2;
    };

    // Renders the frame pixel by pixel from the formula, writing each pixel's source offset
    // (-1 for black) into map when it is not null.
    void renderFromFormula(const unsigned char* src, unsigned char* dst, const Settings& s,
                           int32_t* map) const;

    Settings m_settings{};  // the settings of the frame being rendered
    ZeroedArray<int32_t> m_map;
    bool m_mapValid = false;
    Settings m_mapSettings{};  // the settings the map was built for
};

}  // namespace morvane

#endif
