// The effect ids of this folder (background fills for frames that do not cover the picture), with
// their creators and the resets of their shared state; src/plugin/ gathers every folder's list.
#ifndef MORVANE_EFFECTS_FILLS_REGISTRY_H
#define MORVANE_EFFECTS_FILLS_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration fillEffects();

}  // namespace morvane

#endif
