// Factory rows of the effect classes in this folder: one row per id.
#include "framework/factory.h"

// Background fills.
#include "effects/overlay/BGFClasses.h"
// End of the background fills.
// Picture overlays.
#include "effects/overlay/AspectMergeFilter.h"
#include "effects/overlay/CamRecorderFilter.h"
#include "effects/overlay/GrungeRay.h"
#include "effects/overlay/NightGlassViewFilter.h"
#include "effects/overlay/SightFilter.h"
// End of the picture overlays.

namespace morvane {
namespace {

// Picture overlays: set-up calls.
void setUpAspectMerge(CAspectMergeFilter& fx, int id) {
    switch (id) {
        case 352: fx.Init(L"WindowShades16_9.png", L"WindowShades4_3.png"); break;
        case 353:
            fx.Init(L"Woven16_9.png", L"Woven4_3.png");
            fx.SetMergeAlpha(0.2f);
            break;
        default: fx.Init(L"Concert16_9.png", L"Concert4_3.png"); break;
    }
}

void setUpGrungeRay(CGrungeRay& fx, int) { fx.Init(L"GrungeRays.png"); }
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

}  // namespace

FactoryRows overlayEffectRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
