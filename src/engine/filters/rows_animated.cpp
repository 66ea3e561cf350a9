// Filter routine rows of the animated filters (stars, snow, bubbles, bad TV signal).
#include "engine/filters/animated.h"
#include "engine/filters/dispatch.h"

namespace morvane {
namespace {

const FilterRow kRows[] = {
    {60, DoFilterStar},
    {61, DoFilterSnow},
    {62, DoFilterBubble},
    {96, DoFilterBadTVSignal},
};

}  // namespace

FilterRows filterAnimatedRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
