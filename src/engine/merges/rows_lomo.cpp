// Merge routine rows of the lomo merge (2198).
// Add one row per id, e.g.
//     const MergeRow kRows[] = {{id, DoMergeTivenLomo}, ...};
//     MergeRows mergeLomoRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }
#include "engine/merges/dispatch.h"

namespace morvane {

MergeRows mergeLomoRows() { return {nullptr, 0}; }

}  // namespace morvane
