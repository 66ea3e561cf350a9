// Factory rows of the effect classes in this folder: one row per id.
#include "framework/factory.h"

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
};

}  // namespace

FactoryRows overlayEffectRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
