// Factory rows of the effect classes in this folder: one row per id.
#include "effects/overlay/registry.h"

// Background fills.
#include "effects/overlay/BGFClasses.h"
// End of the background fills.
// Picture overlays.
#include "effects/effect_pictures.h"
#include "effects/overlay/AspectMergeFilter.h"
#include "effects/overlay/CamRecorderFilter.h"
#include "effects/overlay/GrungeRay.h"
#include "effects/overlay/NightGlassViewFilter.h"
#include "effects/overlay/SightFilter.h"
// End of the picture overlays.

namespace morvane {
namespace {

// Picture overlays: set-up calls.
// 352 window shades, 353 woven (at a fifth of its alpha), 354 concert.
void setUpAspectMerge(CAspectMergeFilter& fx, int id) {
    const EffectPictures* p = findEffectPictures(id);
    if (p == nullptr) return;
    fx.Init(p->names[0], p->classic[0]);
    if (id == 353) fx.SetMergeAlpha(0.2f);
}

void setUpGrungeRay(CGrungeRay& fx, int id) { fx.Init(singlePictureOf(id)); }
// End of the picture overlay set-up calls.

const FactoryRow kRows[] = {
    // Picture overlays.
    {351, createPlain<CSightFilter>},
    {352, createWithSetup<CAspectMergeFilter, setUpAspectMerge>},
    {353, createWithSetup<CAspectMergeFilter, setUpAspectMerge>},
    {354, createWithSetup<CAspectMergeFilter, setUpAspectMerge>},
    {355, createPlain<CNightGlassViewFilter>},
    {356, createPlain<CCamRecorderFilter>},
    {362, createWithSetup<CGrungeRay, setUpGrungeRay>},
    // End of the picture overlays.

    // Background fills.
    {1374, createPlain<BGFPureGaussian>},
    {1375, createPlain<BGFThreeD>},
    {1376, createPlain<BGFWave>},
    {1377, createPlain<BGFDiamondWave>},
    {1378, createPlain<BGFMosic>},
    {1379, createPlain<BGFBlacknet>},
    {1380, createPlain<BGFPerspect>},
    {1381, createPlain<BGFHola>},
    {1382, createPlain<BGFBrick>},
    {1383, createPlain<BGFOyster>},
    {1384, createPlain<BGFDiamondBlur>},
    {1385, createPlain<BGFFrosted>},
    {1386, createPlain<BGFNoise>},
    {1387, createPlain<BGFGaussianBar>},
    {1388, createPlain<BGFRippleH>},
    {1389, createPlain<BGFRippleV>},
    {1390, createPlain<BGFGray>},
    // End of the background fills.
};

// Shared state of this folder's effects, put back for tests.
const ResetHook kResets[] = {
    resetBackgroundRandomForTests,
    resetCamcorderBlinkForTests,
};

}  // namespace

Registration overlayEffects() { return registration(kRows, kResets); }

}  // namespace morvane
