// Animated filters of the engine: twinkling stars, drifting snow, floating bubble rings and
// a rolling, wobbling bad-TV picture. The particle filters keep their particles in the
// instance's work memory; the bad-TV filter keeps a frame counter and a profile choice for
// the whole process. All pace themselves by the instance's fps.
#ifndef MORVANE_ENGINE_FILTERS_ANIMATED_H
#define MORVANE_ENGINE_FILTERS_ANIMATED_H

#include <cstdint>

#include "engine/core.h"

extern "C" {

MORVANE_EXPORT int DoFilterStar(AME_IMAGE* img, AME_INST* inst);         // 60
MORVANE_EXPORT int DoFilterSnow(AME_IMAGE* img, AME_INST* inst);         // 61
MORVANE_EXPORT int DoFilterBubble(AME_IMAGE* img, AME_INST* inst);       // 62
MORVANE_EXPORT int DoFilterBadTVSignal(AME_IMAGE* img, AME_INST* inst);  // 96
}

namespace morvane {

// The bad-TV filter's process-wide state: the frame counter every bad-TV instance advances
// and the wobble profile in use.
struct BadTvState {
    uint32_t frame;
    int profile;
};
// The state as it stands.
BadTvState badTvState();
// One frame's state, taken as one atomic step: the frame counter and the profile, redrawn
// when the counter is a multiple of period (period >= 1); the counter then moves on.
BadTvState takeBadTvFrame(int period);
// The four wobble profiles of 100 offsets each.
extern const int32_t kBadTvOffsets[4][100];

void resetBadTvForTests();

}  // namespace morvane

#endif
