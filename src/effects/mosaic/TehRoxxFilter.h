// Video wall (id 14): a 4 x 4 wall on frames whose sides are multiples of 4. The 12 border
// tiles (width / 4 x height / 4 each) hold a thumbnail of the frame, the centre of 2 x 2
// tiles the whole frame scaled down. Thumbnail and centre each have an opaque black first
// row and first column. Where the tiles do not cover the frame (sides that are not
// multiples of 4) the source shows through; frames under 4 pixels wide or high are copied.
// No parameters.
#ifndef MORVANE_EFFECTS_MOSAIC_TEHROXXFILTER_H
#define MORVANE_EFFECTS_MOSAIC_TEHROXXFILTER_H

#include <memory>

#include "framework/effect.h"

namespace morvane {

class CTehRoxxFilter final : public Effect<CTehRoxxFilter> {
public:
    CTehRoxxFilter(int width, int height);

    // Frames under 4 pixels wide or high, or without memory for the thumbnail, are not
    // rendered.
    bool render(const unsigned char* src, unsigned char* dst);

    int tileWidth() const { return m_tw; }
    int tileHeight() const { return m_th; }

private:
    int m_tw;
    int m_th;
    // Thumbnail of tw x th pixels, made on the first frame and kept to destruction.
    std::unique_ptr<unsigned char[]> m_tile;
};

}  // namespace morvane

#endif
