// The effect ids this folder serves, with their creators and the resets of their shared
// state: the picture overlays and background fills.
#ifndef MORVANE_EFFECTS_OVERLAY_REGISTRY_H
#define MORVANE_EFFECTS_OVERLAY_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration overlayEffects();

}  // namespace morvane

#endif
