// The effect ids of this folder (blur and glow), with their creators and the resets
// of their shared state; src/plugin/ gathers every folder's list.
#ifndef MORVANE_EFFECTS_BLUR_REGISTRY_H
#define MORVANE_EFFECTS_BLUR_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration blurEffects();

}  // namespace morvane

#endif
