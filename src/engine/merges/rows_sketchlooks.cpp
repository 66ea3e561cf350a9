// Merge routine rows of the canvas and classic sketch merges (2204, 2205).
#include "engine/merges/dispatch.h"
#include "morvane/looks.h"

namespace morvane {
namespace {

const MergeRow kRows[] = {
    {2204, DoMergeSketch_Canvas},
    {2205, DoMergeSketch_Classic},
};

}  // namespace

MergeRows mergeSketchLookRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
