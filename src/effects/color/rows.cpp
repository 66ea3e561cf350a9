// Factory rows of the effect classes in this folder: one row per id.
#include "framework/factory.h"

// Tone-table effects.
#include "effects/color/balance.h"
#include "effects/color/brightness.h"
#include "effects/color/color_adj_filter.h"
#include "effects/color/contrast.h"
#include "effects/color/equalize.h"
#include "effects/color/gamma.h"
#include "effects/color/slop_sat.h"
#include "effects/color/threshold.h"

// Blur and glow effects.
#include "effects/color/Glow.h"
#include "effects/color/MaskmateFilter.h"
#include "effects/color/SquareBlur.h"
// End of blur and glow effects.

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    // Tone-table effects.
    {23, createPlain<CThresHold>},
    {25, createPlain<CBrightness>},
    {27, createPlain<CGamma>},
    {28, createPlain<CContrast>},
    {39, createPlain<CEqualize>},
    {43, createPlain<CSlopSat>},
    {49, createPlain<CColorAdjFilter>},
    {55, createPlain<CBalance>},
    // End of tone-table effects.

    // Blur and glow effects.
    {17, createPlain<CSquareBlur>},
    {30, createPlain<CMaskmateFilter>},
    {63, createPlain<CGlow>},
    // End of blur and glow effects.
};

}  // namespace

FactoryRows colorEffectRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
