// Factory rows of the effect classes in this folder: one row per id.
#include "framework/factory.h"

// Split-screen transitions.
#include "effects/time/SplitMoveFilter.h"
#include "effects/time/ThreeSplitMoveFilterTop2Bottom.h"
#include "effects/time/TwoSplitLeftFadeInFilter.h"
#include "effects/time/TwoSplitMoveFilter.h"
#include "effects/time/TwoSplitRightFadeInFilter.h"

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    // Split-screen transitions (driven through DoEffectEx).
    {366, createPlain<CSplitMoveFilter>},
    {367, createPlain<CTwoSplitMoveFilter>},
    {368, createPlain<CThreeSplitMoveFilterTop2Bottom>},
    {369, createPlain<CTwoSplitLeftFadeInFilter>},
    {370, createPlain<CTwoSplitRightFadeInFilter>},
    // End of the split-screen transitions.
};

}  // namespace

FactoryRows timeEffectRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
