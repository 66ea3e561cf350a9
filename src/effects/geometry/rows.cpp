// Factory rows of the effect classes in this folder: one row per id.
#include "framework/factory.h"

// Corner pin and defish remaps.
#include "effects/geometry/DefishFilter.h"
#include "effects/geometry/OrnerFilter.h"

// Perspective, flip and 3D flip.
#include "effects/geometry/3DFlippoFilter.h"
#include "effects/geometry/FlippoFilter.h"
#include "effects/geometry/PerspectiveFilter.h"

namespace morvane {

namespace {

const FactoryRow kRows[] = {
    // Corner pin and defish remaps.
    {65, createPlain<COrnerFilter>},
    {66, createPlain<CDefishFilter>},

    // Perspective, flip and 3D flip.
    {13, createPlain<CFlippoFilter>},
    {31, createPlain<C3DFlippoFilter>},
    {48, createPlain<CPerspectiveFilter>},
};

}  // namespace

FactoryRows geometryEffectRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
