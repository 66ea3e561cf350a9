// The effect ids this folder serves, with their creators and the resets of their shared
// state: the engine-backed effects and the picture merges.
#ifndef MORVANE_EFFECTS_ENGINE_BACKED_REGISTRY_H
#define MORVANE_EFFECTS_ENGINE_BACKED_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration engineBackedEffects();
// The picture merges (merge_registry.cpp): 45 ids of CMergeFilter.
Registration pictureMergeEffects();

}  // namespace morvane

#endif
