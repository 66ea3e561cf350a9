// Filter routine rows of the retro filters and curve sets.
// Add one row per id, e.g.
//     const FilterRow kRows[] = {{44, DoFilterOldMovie}, ...};
//     FilterRows filterRetroRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }
#include "engine/filters/dispatch.h"

namespace morvane {

FilterRows filterRetroRows() { return {nullptr, 0}; }

}  // namespace morvane
