// The relief pass shared by the emboss and carve effects.
#ifndef MORVANE_EFFECTS_EDGES_RELIEF_H
#define MORVANE_EFFECTS_EDGES_RELIEF_H

#include "morvane/plugin.h"

namespace morvane {

// Renders the relief of src into dst with the block's values 0 (floor) and 1 (flat level),
// both percent of 255. below selects the neighbour: the row below (the last row then uses
// the row above) or the row above (row 0 then uses the row below). A frame of one row has
// no neighbour row and is compared with itself: a flat relief.
void renderRelief(const unsigned char* src, unsigned char* dst, int width, int height,
                  const _tagEffectParams* params, bool below);

// Lowest and High as reported: constants of the class, the same ParamDesc layout for both.
void describeRelief(_tagEffectParamsInfo* info, int index, int lowest, int high);

}  // namespace morvane

#endif
