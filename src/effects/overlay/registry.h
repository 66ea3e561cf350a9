// The effect ids of this folder (picture overlays chosen by aspect ratio), with their creators and
// the resets of their shared state; src/plugin/ gathers every folder's list.
#ifndef MORVANE_EFFECTS_OVERLAY_REGISTRY_H
#define MORVANE_EFFECTS_OVERLAY_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration overlayEffects();

}  // namespace morvane

#endif
