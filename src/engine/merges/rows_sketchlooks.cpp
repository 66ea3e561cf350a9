// Merge routine rows of the canvas and classic sketch merges (2204, 2205).
// Add one row per id, e.g.
//     const MergeRow kRows[] = {{id, DoMergeSketch_Canvas}, ...};
//     MergeRows mergeSketchLookRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }
#include "engine/merges/dispatch.h"

namespace morvane {

MergeRows mergeSketchLookRows() { return {nullptr, 0}; }

}  // namespace morvane
