// Merge routine rows of the looks reached from merge ids: the colour-tune presets and the
// old-time photo (2193..2197, 2203), the lomo merge (2198, tone_curves.cpp) and the canvas
// and classic sketch merges (2204, 2205). The engine's merge dispatcher runs them; they are
// listed here, beside the looks, so that the engine includes nothing of this layer.
#include "engine/merges/dispatch.h"
#include "looks/colortune.h"
#include "morvane/looks.h"

namespace morvane {
namespace {

const MergeRow kRows[] = {
    {2193, DoColorTune_HuangTu}, {2194, DoColorTune_CongDe},   {2195, DoColorTune_HuTang},
    {2196, DoColorTune_DanGui},  {2197, DoColorTune_HongTian}, {2203, DoOldTimePhoto_QM},
    {2198, DoMergeTivenLomo},    {2204, DoMergeSketch_Canvas}, {2205, DoMergeSketch_Classic},
};

}  // namespace

MergeRows mergeLooksRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
