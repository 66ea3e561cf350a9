#include "effects/texture/registry.h"

#include "effects/texture/CloudsFilter.h"
#include "effects/texture/FireFilter.h"
#include "effects/texture/PlasmaFilter.h"

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    {50, createPlain<CPlasmaFilter>},
    {57, createPlain<CFireFilter>},
    {58, createPlain<CCloudsFilter>},
};

}  // namespace

Registration textureEffects() { return registration(kRows); }

}  // namespace morvane
