// The effect ids of this folder (the water family: height-field refraction), with their creators
// and the resets of their shared state; src/plugin/ gathers every folder's list.
#ifndef MORVANE_EFFECTS_WATER_REGISTRY_H
#define MORVANE_EFFECTS_WATER_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration waterEffects();

}  // namespace morvane

#endif
