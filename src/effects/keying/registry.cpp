#include "effects/keying/registry.h"

#include "effects/keying/BlueScreen.h"
#include "effects/keying/MergeFilterWithLight.h"
#include "effects/keying/Select.h"

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    {40, createPlain<CBlueScreen>},
    {67, createPlain<CSelect>},
    {357, createWithSetup<CMergeFilterWithLight, setupMergeFilterWithLight>},
    {358, createWithSetup<CMergeFilterWithLight, setupMergeFilterWithLight>},
    {359, createWithSetup<CMergeFilterWithLight, setupMergeFilterWithLight>},
    {360, createWithSetup<CMergeFilterWithLight, setupMergeFilterWithLight>},
};

}  // namespace

Registration keyingEffects() { return registration(kRows); }

}  // namespace morvane
