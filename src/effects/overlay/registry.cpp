#include "effects/overlay/registry.h"

#include "effects/effect_pictures.h"
#include "effects/overlay/AspectMergeFilter.h"
#include "effects/overlay/CamRecorderFilter.h"
#include "effects/overlay/GrungeRay.h"
#include "effects/overlay/NightGlassViewFilter.h"
#include "effects/overlay/SightFilter.h"

namespace morvane {
namespace {

// Set-up calls. 352 window shades, 353 woven (at a fifth of its alpha), 354 concert.
void setUpAspectMerge(CAspectMergeFilter& fx, int id) {
    const EffectPictures* p = findEffectPictures(id);
    if (p == nullptr) return;
    fx.Init(p->names[0], p->classic[0]);
    if (id == 353) fx.SetMergeAlpha(0.2f);
}

void setUpGrungeRay(CGrungeRay& fx, int id) { fx.Init(singlePictureOf(id)); }

const FactoryRow kRows[] = {
    {351, createPlain<CSightFilter>},
    {352, createWithSetup<CAspectMergeFilter, setUpAspectMerge>},
    {353, createWithSetup<CAspectMergeFilter, setUpAspectMerge>},
    {354, createWithSetup<CAspectMergeFilter, setUpAspectMerge>},
    {355, createPlain<CNightGlassViewFilter>},
    {356, createPlain<CCamRecorderFilter>},
    {362, createWithSetup<CGrungeRay, setUpGrungeRay>},
};

const ResetHook kResets[] = {
    resetCamcorderBlinkForTests,
};

}  // namespace

Registration overlayEffects() { return registration(kRows, kResets); }

}  // namespace morvane
