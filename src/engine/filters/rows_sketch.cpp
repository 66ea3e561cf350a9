// Filter routine rows of the sketch, kaleidoscope, vignette and decolouring filters.
#include "engine/filters/dispatch.h"
#include "engine/filters/sketch.h"

namespace morvane {
namespace {

const FilterRow kRows[] = {
    {63, DoFilterDecolorizationRGBOYCP},
    {66, DoFilterPvsC},
    {83, DoWarpShadowSketch},
    {84, DoWarpWash},
    {85, DoWarpComicSketch},
    {95, DoFilterVignetteWithRadius},
    {97, DoFilterKaleidoscope},
};

}  // namespace

FilterRows filterSketchRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
