// Factory rows of the effect classes in this folder: one row per id.
#include "effects/geometry/registry.h"

// Corner pin and defish remaps.
#include "effects/geometry/DefishFilter.h"
#include "effects/geometry/OrnerFilter.h"
// Water family.
#include "effects/geometry/RainDrop.h"
#include "effects/geometry/WaterRipple.h"
#include "effects/geometry/WaterSuffer.h"
#include "effects/geometry/WaterSwirl.h"
// End of the water family.

// Lens distortions.
#include "effects/geometry/Distort.h"
#include "effects/geometry/DoubleFisheye.h"
#include "effects/geometry/FishEye.h"
#include "effects/geometry/Flash.h"
#include "effects/geometry/LensCorrection.h"
// Perspective, flip and 3D flip.
#include "effects/geometry/3DFlippoFilter.h"
#include "effects/geometry/FlippoFilter.h"
#include "effects/geometry/PerspectiveFilter.h"

// Simple layouts (split, sync slip, letterbox, video wall, ribbon, grid, Lissajous, fade).
#include "effects/geometry/3DGrid.h"
#include "effects/geometry/LetterBox.h"
#include "effects/geometry/LissajousFilter.h"
#include "effects/geometry/NosyncFilter.h"
#include "effects/geometry/Ribbon.h"
#include "effects/geometry/SplitFilter.h"
#include "effects/geometry/TVWallFilter.h"
#include "effects/geometry/XFadeFilter.h"
// End of simple layouts.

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
    // Perspective, flip and 3D flip.
    {13, createPlain<CFlippoFilter>},
    {31, createPlain<C3DFlippoFilter>},
    {48, createPlain<CPerspectiveFilter>},
    // Water family (height-field refraction).
    {34, createPlain<CWaterRipple>},
    {62, createPlain<CWaterSwirl>},
    {69, createPlain<CWaterSuffer>},
    {72, createPlain<CRainDrop>},
    // End of the water family.

    // Simple layouts.
    {3, createPlain<C3DGrid>},
    {4, createPlain<CRibbon>},
    {15, createPlain<CTVWallFilter>},
    {18, createPlain<CLetterBox>},
    {32, createPlain<CNosyncFilter>},
    {53, createPlain<CLissajousFilter>},
    {56, createPlain<CXFadeFilter>},
    {73, createPlain<CSplitFilter>},
    // End of simple layouts.

    // Generated textures: clouds, plasma and fire.
    {50, createPlain<CPlasmaFilter>},
    {57, createPlain<CFireFilter>},
    {58, createPlain<CCloudsFilter>},
};

// Shared state of this folder's effects, put back for tests.
const ResetHook kResets[] = {
    resetRainDropCounterForTests,
    resetSplitClockForTests,
};

}  // namespace

Registration geometryEffects() { return registration(kRows, kResets); }

}  // namespace morvane
