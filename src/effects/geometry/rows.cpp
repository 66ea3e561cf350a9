// Factory rows of the effect classes in this folder: one row per id.
#include "framework/factory.h"

// Corner pin and defish remaps.
#include "effects/geometry/DefishFilter.h"
#include "effects/geometry/OrnerFilter.h"
// Water family.
#include "effects/geometry/RainDrop.h"
#include "effects/geometry/WaterRipple.h"
#include "effects/geometry/WaterSuffer.h"
#include "effects/geometry/WaterSwirl.h"
// End of the water family.

namespace morvane {

namespace {

const FactoryRow kRows[] = {
    // Corner pin and defish remaps.
    {65, createPlain<COrnerFilter>},
    {66, createPlain<CDefishFilter>},
    // Water family (height-field refraction).
    {34, createPlain<CWaterRipple>},
    {62, createPlain<CWaterSwirl>},
    {69, createPlain<CWaterSuffer>},
    {72, createPlain<CRainDrop>},
    // End of the water family.
};

}  // namespace

FactoryRows geometryEffectRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
