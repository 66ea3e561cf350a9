// The effect ids of this folder (lens distortions, corner pin and defish), with their creators and
// the resets of their shared state; src/plugin/ gathers every folder's list.
#ifndef MORVANE_EFFECTS_LENS_REGISTRY_H
#define MORVANE_EFFECTS_LENS_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration lensEffects();

}  // namespace morvane

#endif
