// SightFilter: a rifle-scope sight over a grey version of the frame. The sight picture
// ("Sight16_9.png" for 16:9 frames, "Sight4_3.png" for all others) is read from the picture
// folder on the first frame and scaled once to the frame; each pixel blends it by its alpha
// over the grey (B + G + R) / 3 of the source. No parameters; the output is opaque.
#ifndef MORVANE_EFFECTS_OVERLAY_SIGHTFILTER_H
#define MORVANE_EFFECTS_OVERLAY_SIGHTFILTER_H

#include "effects/overlay/overlay_picture.h"
#include "framework/effect.h"

namespace morvane {

class CSightFilter final : public Effect<CSightFilter> {
public:
    CSightFilter(int width, int height) : Effect(width, height) {}
    void render(const unsigned char* src, unsigned char* dst);

    const AspectPicture& picture() const { return m_picture; }

private:
    AspectPicture m_picture;
};

}  // namespace morvane

#endif
