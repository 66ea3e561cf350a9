// Factory rows of the edge, relief and posterise effects.
#include "effects/color/registry.h"

#include "effects/color/Carve.h"
#include "effects/color/CartoonFilter.h"
#include "effects/color/EdgeglowFilter.h"
#include "effects/color/Emboss.h"
#include "effects/color/Sharpen.h"
#include "effects/color/Soble.h"
#include "effects/color/ThreeLay.h"
#include "effects/color/TwoLay.h"

namespace morvane {
namespace {

// Each row pairs an effect id with the function that creates its class. The ids are sparse, so a
// row's position says nothing about its id.
const FactoryRow kRows[] = {
    {1, createPlain<CEmboss>},
    {10, createPlain<CCarve>},
    {12, createPlain<CSharpen>},
    {29, createPlain<CEdgeglowFilter>},
    {33, createPlain<CCartoonFilter>},
    {35, createPlain<CTwoLay>},
    {36, createPlain<CThreeLay>},
    {37, createPlain<CSoble>},
};

}  // namespace

Registration edgeEffects() { return registration(kRows); }

}  // namespace morvane
