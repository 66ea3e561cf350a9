// Filter routine rows of the animated filters (stars, snow, bubbles, bad TV signal).
// Add one row per id, e.g.
//     const FilterRow kRows[] = {{44, DoFilterOldMovie}, ...};
//     FilterRows filterAnimatedRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }
#include "engine/filters/dispatch.h"

namespace morvane {

FilterRows filterAnimatedRows() { return {nullptr, 0}; }

}  // namespace morvane
