// CamRecorderFilter: a camcorder viewfinder over the frame, its recording light blinking.
// Two pictures per aspect, "CamcorderOn16_9.png" / "CamcorderOff16_9.png" for 16:9 frames
// and "CamcorderOn4_3.png" / "CamcorderOff4_3.png" for all others, are read from the
// picture folder on the first frame and scaled once to the frame. Frames alternate 12 with
// the On picture and 12 with the Off one, counted over every camcorder object of the
// process together, so two camcorders share one rhythm. The picture is blended over the
// source by its alpha. No parameters; the output is opaque.
#ifndef MORVANE_EFFECTS_OVERLAY_CAMRECORDERFILTER_H
#define MORVANE_EFFECTS_OVERLAY_CAMRECORDERFILTER_H

#include <cstdint>

#include "effects/overlay/overlay_picture.h"
#include "framework/effect.h"

namespace morvane {

class CCamRecorderFilter final : public Effect<CCamRecorderFilter> {
public:
    CCamRecorderFilter(int width, int height) : Effect(width, height) {}
    void render(const unsigned char* src, unsigned char* dst);

    const AspectPicture& onPicture() const { return m_on; }
    const AspectPicture& offPicture() const { return m_off; }

private:
    AspectPicture m_on;
    AspectPicture m_off;
};

// Frames rendered by all camcorder objects so far, and its reset (tests only).
uint32_t camcorderFrameCountForTests();
void resetCamcorderBlinkForTests();

}  // namespace morvane

#endif
