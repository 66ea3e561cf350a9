// The effect ids of this folder (mosaic, scan lines, video wall and grid), with their creators and
// the resets of their shared state; src/plugin/ gathers every folder's list.
#ifndef MORVANE_EFFECTS_MOSAIC_REGISTRY_H
#define MORVANE_EFFECTS_MOSAIC_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration mosaicEffects();

}  // namespace morvane

#endif
