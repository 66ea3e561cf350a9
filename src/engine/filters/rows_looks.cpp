// Filter routine rows of the photo looks reached from filter ids.
#include "engine/filters/dispatch.h"
#include "looks/colortune.h"

namespace morvane {
namespace {

const FilterRow kRows[] = {
    // Colour-tune curve presets and the Aegean vignette.
    {67, DoColorTune_ZhouTian},
    {68, DoColorTune_Romantic},
    {69, DoColorTune_JingPing},
    {82, DoColorTune_Aegean},
};

}  // namespace

FilterRows filterLooksRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
