// Filter routine rows of the retro filters and curve sets.
#include "engine/filters/dispatch.h"
#include "engine/filters/retro.h"

namespace morvane {
namespace {

// The looks that stamp dust pass on a failed dust pass (-6) instead of the dispatcher's 0.
const FilterRow kRows[] = {
    {44, DoFilterOldMovie, true}, {45, DoFilter1839},        {46, DoFilter1920, true},
    {47, DoFilter7OS, true},      {48, DoFilterSiena, true}, {49, DoFilterJapaness},
    {50, DoFilterCyanBlue},       {51, DoFilterMovie},       {52, DoFilterCrossPro},
    {53, DoFilterRetro},          {54, DoFilterGrayRetro},   {55, DoFilterCinnamon},
    {56, DoFilterXPro, true},     {65, DoFilterSeason},      {74, DoFilterJapanLomo},
    {75, DoFilterYouthFresh},     {80, DoFilterBlueTears},   {81, DoFilterPurpleLove},
};

}  // namespace

FilterRows filterRetroRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
