// Factory rows of the effect classes in this folder: one row per id.
#include "framework/factory.h"

// Corner pin and defish remaps.
#include "effects/geometry/DefishFilter.h"
#include "effects/geometry/OrnerFilter.h"

namespace morvane {

namespace {

const FactoryRow kRows[] = {
    // Corner pin and defish remaps.
    {65, createPlain<COrnerFilter>},
    {66, createPlain<CDefishFilter>},
};

}  // namespace

FactoryRows geometryEffectRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
