// The effect ids of this folder (noise, Ising and clusters, driven by random numbers), with their
// creators and the resets of their shared state; src/plugin/ gathers every folder's list.
#ifndef MORVANE_EFFECTS_NOISE_REGISTRY_H
#define MORVANE_EFFECTS_NOISE_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration noiseEffects();

}  // namespace morvane

#endif
