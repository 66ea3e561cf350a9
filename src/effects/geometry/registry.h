// The effect ids of this folder (perspective, flips and simple layouts), with their creators and
// the resets of their shared state; src/plugin/ gathers every folder's list.
#ifndef MORVANE_EFFECTS_GEOMETRY_REGISTRY_H
#define MORVANE_EFFECTS_GEOMETRY_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration geometryEffects();

}  // namespace morvane

#endif
