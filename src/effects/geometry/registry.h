// The effect ids this folder serves, with their creators and the resets of their shared
// state: the geometry, lens, water and texture effects.
#ifndef MORVANE_EFFECTS_GEOMETRY_REGISTRY_H
#define MORVANE_EFFECTS_GEOMETRY_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration geometryEffects();

}  // namespace morvane

#endif
