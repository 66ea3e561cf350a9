// The effect ids this folder serves, with their creators and the resets of their shared
// state: the frame-buffer effects and the split-screen transitions.
#ifndef MORVANE_EFFECTS_TIME_REGISTRY_H
#define MORVANE_EFFECTS_TIME_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration timeEffects();

}  // namespace morvane

#endif
