// The effect ids of this folder (generated textures: clouds, plasma and fire), with their creators
// and the resets of their shared state; src/plugin/ gathers every folder's list.
#ifndef MORVANE_EFFECTS_TEXTURE_REGISTRY_H
#define MORVANE_EFFECTS_TEXTURE_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration textureEffects();

}  // namespace morvane

#endif
