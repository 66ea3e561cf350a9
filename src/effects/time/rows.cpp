// Factory rows of the effect classes in this folder: one row per id.
#include "framework/factory.h"

// Frame-buffer effects.
#include "effects/time/Baltan.h"
#include "effects/time/Delay.h"
#include "effects/time/DelayGrab.h"
#include "effects/time/Nervous.h"
#include "effects/time/VertigoFilter.h"
// End of the frame-buffer effects.

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    // Frame-buffer effects (histories kept between frames).
    {16, createPlain<CVertigoFilter>},
    {59, createPlain<CBaltan>},
    {60, createPlain<CDelay>},
    {61, createPlain<CDelayGrab>},
    {64, createPlain<CNervous>},
    // End of the frame-buffer effects.
};

}  // namespace

FactoryRows timeEffectRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
