// The effect ids of this folder (edges, relief and posterise), with their creators and the resets
// of their shared state; src/plugin/ gathers every folder's list.
#ifndef MORVANE_EFFECTS_EDGES_REGISTRY_H
#define MORVANE_EFFECTS_EDGES_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration edgeEffects();

}  // namespace morvane

#endif
