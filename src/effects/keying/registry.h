// The effect ids of this folder (keying, selection and coloured light), with their creators and the
// resets of their shared state; src/plugin/ gathers every folder's list.
#ifndef MORVANE_EFFECTS_KEYING_REGISTRY_H
#define MORVANE_EFFECTS_KEYING_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration keyingEffects();

}  // namespace morvane

#endif
