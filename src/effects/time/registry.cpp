// Factory rows of the effect classes in this folder: one row per id.
#include "effects/time/registry.h"

// Frame-buffer effects.
#include "effects/time/Baltan.h"
#include "effects/time/Delay.h"
#include "effects/time/DelayGrab.h"
#include "effects/time/Nervous.h"
#include "effects/time/VertigoFilter.h"
// End of the frame-buffer effects.
// Split-screen transitions.
#include "effects/time/SplitMoveFilter.h"
#include "effects/time/ThreeSplitMoveFilterTop2Bottom.h"
#include "effects/time/TwoSplitLeftFadeInFilter.h"
#include "effects/time/TwoSplitMoveFilter.h"
#include "effects/time/TwoSplitRightFadeInFilter.h"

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
    // Split-screen transitions (driven through DoEffectEx).
    {366, createPlain<CSplitMoveFilter>},
    {367, createPlain<CTwoSplitMoveFilter>},
    {368, createPlain<CThreeSplitMoveFilterTop2Bottom>},
    {369, createPlain<CTwoSplitLeftFadeInFilter>},
    {370, createPlain<CTwoSplitRightFadeInFilter>},
    // End of the split-screen transitions.
};

// Shared state of this folder's effects, put back for tests.
const ResetHook kResets[] = {
    unpinDelayGrabSeedForTests,
};

}  // namespace

Registration timeEffects() { return registration(kRows, kResets); }

}  // namespace morvane
