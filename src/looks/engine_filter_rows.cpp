// Filter routine rows of the photo looks reached from filter ids. The engine's filter
// dispatcher runs them; they are listed here, beside the looks, so that the engine includes
// nothing of this layer.
#include "engine/filters/dispatch.h"
#include "looks/colortune.h"
#include "morvane/looks.h"

namespace morvane {
namespace {

const FilterRow kRows[] = {
    // Colour-tune curve presets and the Aegean vignette.
    {67, DoColorTune_ZhouTian},
    {68, DoColorTune_Romantic},
    {69, DoColorTune_JingPing},
    {82, DoColorTune_Aegean},
    // Jigsaw mosaics (src/looks/jigsaw.cpp), ids 89..94.
    {89, DoFilterJigsawA},
    {90, DoFilterJigsawB},
    {91, DoFilterJigsawC},
    {92, DoFilterJigsawD},
    {93, DoFilterJigsawE},
    {94, DoFilterJigsawF},
    // End of the jigsaw mosaics.
    // Skin looks (src/looks/skin_whiten.cpp, skin_beauty.cpp), ids 76, 77.
    {76, DoFilterBeautifyImg},
    {77, DoFilterFuzzyImg},
    // End of the skin looks.

    // Black-and-white, rainbow and colour-enhancement looks (src/looks/adapters.cpp).
    {71, DoFilterSimpleElegent},
    {72, DoFilterBwOldYellow},
    {73, DoFilterBwOldNoise},
    {86, DoFilterRainbowColor},
    {87, DoFilterAibaoColor},
    {88, DoFilterRainbowColor2},
    // End of the black-and-white, rainbow and colour-enhancement looks.

    // Tone-curve looks (src/looks/tone_curves.cpp), ids 78, 79.
    {78, DoFilterGloaming},
    {79, DoFilterFreshNew},
    // End of the tone-curve looks.
};

}  // namespace

FilterRows filterLooksRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
