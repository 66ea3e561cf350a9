#include "effects/lens/registry.h"

#include "effects/lens/DefishFilter.h"
#include "effects/lens/Distort.h"
#include "effects/lens/DoubleFisheye.h"
#include "effects/lens/FishEye.h"
#include "effects/lens/Flash.h"
#include "effects/lens/LensCorrection.h"
#include "effects/lens/OrnerFilter.h"

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    {9, createPlain<CFlash>},          {19, createPlain<CLensCorrection>},
    {20, createPlain<CDistort>},       {65, createPlain<COrnerFilter>},
    {66, createPlain<CDefishFilter>},  {68, createPlain<CFishEye>},
    {70, createPlain<CDoubleFisheye>},
};

}  // namespace

Registration lensEffects() { return registration(kRows); }

}  // namespace morvane
