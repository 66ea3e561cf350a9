#include "effects/noise/registry.h"

#include "effects/noise/Canvas.h"
#include "effects/noise/Cluster.h"
#include "effects/noise/IsingFilter.h"
#include "effects/noise/NoiseFilter.h"

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    {11, createPlain<CCanvas>},
    {22, createPlain<CCluster>},
    {51, createPlain<CNoiseFilter>},
    {52, createPlain<CIsingFilter>},
};

const ResetHook kResets[] = {
    unpinCanvasSeedForTests,
    resetIsingRandomForTests,
};

}  // namespace

Registration noiseEffects() { return registration(kRows, kResets); }

}  // namespace morvane
