// Merge routine rows of the colour-tune presets and the old-time photo (2193..2197, 2203).
// Add one row per id, e.g.
//     const MergeRow kRows[] = {{id, DoColorTune_HuangTu}, ...};
//     MergeRows mergeColorTuneRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }
#include "engine/merges/dispatch.h"

namespace morvane {

MergeRows mergeColorTuneRows() { return {nullptr, 0}; }

}  // namespace morvane
