// Filter routine rows of the sketch, kaleidoscope, vignette and decolouring filters.
// Add one row per id, e.g.
//     const FilterRow kRows[] = {{44, DoFilterOldMovie}, ...};
//     FilterRows filterSketchRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }
#include "engine/filters/dispatch.h"

namespace morvane {

FilterRows filterSketchRows() { return {nullptr, 0}; }

}  // namespace morvane
