// Factory rows of the effect classes in this folder: one row per id.
#include "framework/factory.h"

// Corner pin and defish remaps.
#include "effects/geometry/DefishFilter.h"
#include "effects/geometry/OrnerFilter.h"

// Lens distortions.
#include "effects/geometry/Distort.h"
#include "effects/geometry/DoubleFisheye.h"
#include "effects/geometry/FishEye.h"
#include "effects/geometry/Flash.h"
#include "effects/geometry/LensCorrection.h"

// Generated textures: clouds, plasma and fire.
#include "effects/geometry/CloudsFilter.h"
#include "effects/geometry/FireFilter.h"
#include "effects/geometry/PlasmaFilter.h"

namespace morvane {

namespace {

const FactoryRow kRows[] = {
    // Corner pin and defish remaps.
    {65, createPlain<COrnerFilter>},
    {66, createPlain<CDefishFilter>},

    // Lens distortions.
    {9, createPlain<CFlash>},
    {19, createPlain<CLensCorrection>},
    {20, createPlain<CDistort>},
    {68, createPlain<CFishEye>},
    {70, createPlain<CDoubleFisheye>},

    // Generated textures: clouds, plasma and fire.
    {50, createPlain<CPlasmaFilter>},
    {57, createPlain<CFireFilter>},
    {58, createPlain<CCloudsFilter>},
};

}  // namespace

FactoryRows geometryEffectRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
