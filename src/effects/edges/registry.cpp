#include "effects/edges/registry.h"

#include "effects/edges/Carve.h"
#include "effects/edges/CartoonFilter.h"
#include "effects/edges/EdgeglowFilter.h"
#include "effects/edges/Emboss.h"
#include "effects/edges/Sharpen.h"
#include "effects/edges/Soble.h"
#include "effects/edges/ThreeLay.h"
#include "effects/edges/TwoLay.h"

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    {1, createPlain<CEmboss>},         {10, createPlain<CCarve>},
    {12, createPlain<CSharpen>},       {29, createPlain<CEdgeglowFilter>},
    {33, createPlain<CCartoonFilter>}, {35, createPlain<CTwoLay>},
    {36, createPlain<CThreeLay>},      {37, createPlain<CSoble>},
};

}  // namespace

Registration edgeEffects() { return registration(kRows); }

}  // namespace morvane
