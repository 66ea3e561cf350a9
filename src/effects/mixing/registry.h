// The effect ids of this folder (colour mixing: each output pixel from its own source pixel), with
// their creators and the resets of their shared state; src/plugin/ gathers every folder's list.
#ifndef MORVANE_EFFECTS_MIXING_REGISTRY_H
#define MORVANE_EFFECTS_MIXING_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration mixingEffects();

}  // namespace morvane

#endif
