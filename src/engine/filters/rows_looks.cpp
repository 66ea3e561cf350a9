// Filter routine rows of the photo looks reached from filter ids.
// Add one row per id, e.g.
//     const FilterRow kRows[] = {{44, DoFilterOldMovie}, ...};
//     FilterRows filterLooksRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }
#include "engine/filters/dispatch.h"

namespace morvane {

FilterRows filterLooksRows() { return {nullptr, 0}; }

}  // namespace morvane
