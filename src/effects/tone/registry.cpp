#include "effects/tone/registry.h"

#include "effects/tone/Balance.h"
#include "effects/tone/Brightness.h"
#include "effects/tone/ColorAdjFilter.h"
#include "effects/tone/Contrast.h"
#include "effects/tone/Equalize.h"
#include "effects/tone/Gamma.h"
#include "effects/tone/SlopSat.h"
#include "effects/tone/ThresHold.h"

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    {23, createPlain<CThresHold>},      {25, createPlain<CBrightness>}, {27, createPlain<CGamma>},
    {28, createPlain<CContrast>},       {39, createPlain<CEqualize>},   {43, createPlain<CSlopSat>},
    {49, createPlain<CColorAdjFilter>}, {55, createPlain<CBalance>},
};

}  // namespace

Registration toneEffects() { return registration(kRows); }

}  // namespace morvane
