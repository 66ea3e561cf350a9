#include "effects/water/registry.h"

#include "effects/water/RainDrop.h"
#include "effects/water/WaterRipple.h"
#include "effects/water/WaterSuffer.h"
#include "effects/water/WaterSwirl.h"

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    {34, createPlain<CWaterRipple>},
    {62, createPlain<CWaterSwirl>},
    {69, createPlain<CWaterSuffer>},
    {72, createPlain<CRainDrop>},
};

const ResetHook kResets[] = {
    resetRainDropCounterForTests,
};

}  // namespace

Registration waterEffects() { return registration(kRows, kResets); }

}  // namespace morvane
