// Merge routine rows of the colour-tune presets and the old-time photo (2193..2197, 2203).
#include "engine/merges/dispatch.h"
#include "looks/colortune.h"

namespace morvane {
namespace {

const MergeRow kRows[] = {
    {2193, DoColorTune_HuangTu}, {2194, DoColorTune_CongDe},   {2195, DoColorTune_HuTang},
    {2196, DoColorTune_DanGui},  {2197, DoColorTune_HongTian}, {2203, DoOldTimePhoto_QM},
};

}  // namespace

MergeRows mergeColorTuneRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
