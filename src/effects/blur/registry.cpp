#include "effects/blur/registry.h"

#include "effects/blur/Glow.h"
#include "effects/blur/MaskmateFilter.h"
#include "effects/blur/SquareBlur.h"

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    {17, createPlain<CSquareBlur>},
    {30, createPlain<CMaskmateFilter>},
    {63, createPlain<CGlow>},
};

}  // namespace

Registration blurEffects() { return registration(kRows); }

}  // namespace morvane
