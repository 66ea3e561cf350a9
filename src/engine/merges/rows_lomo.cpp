// Merge routine rows of the lomo merge (2198, src/looks/tone_curves.cpp).
#include "engine/merges/dispatch.h"
#include "morvane/looks.h"

namespace morvane {
namespace {

const MergeRow kRows[] = {{2198, DoMergeTivenLomo}};

}  // namespace

MergeRows mergeLomoRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
