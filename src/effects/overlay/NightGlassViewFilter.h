// NightGlassViewFilter: a night-vision binocular view. The frame turns into a green image
// (B g / 3, G g, R g / 3 with g = (B + G + R) / 3) and the binocular picture
// ("NightGlassView16_9.png" for 16:9 frames, "NightGlassView4_3.png" for all others), read
// from the picture folder on the first frame and scaled once to the frame, is blended over
// it by its alpha. No parameters; the output is opaque.
#ifndef MORVANE_EFFECTS_OVERLAY_NIGHTGLASSVIEWFILTER_H
#define MORVANE_EFFECTS_OVERLAY_NIGHTGLASSVIEWFILTER_H

#include "effects/overlay/overlay_picture.h"
#include "framework/effect.h"

namespace morvane {

class CNightGlassViewFilter final : public Effect<CNightGlassViewFilter> {
public:
    CNightGlassViewFilter(int width, int height) : Effect(width, height) {}
    void render(const unsigned char* src, unsigned char* dst);

    const AspectPicture& picture() const { return m_picture; }

private:
    AspectPicture m_picture;
};

}  // namespace morvane

#endif
