// The effect ids of this folder (tone tables: brightness, contrast, gamma, levels, balance), with
// their creators and the resets of their shared state; src/plugin/ gathers every folder's list.
#ifndef MORVANE_EFFECTS_TONE_REGISTRY_H
#define MORVANE_EFFECTS_TONE_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration toneEffects();

}  // namespace morvane

#endif
