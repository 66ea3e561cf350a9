// The effect ids this folder serves, with their creators and the resets of their shared
// state: the colour, tone and stylize effects.
#ifndef MORVANE_EFFECTS_COLOR_REGISTRY_H
#define MORVANE_EFFECTS_COLOR_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration colorEffects();
// The edge, relief and posterise effects (edge_rows.cpp).
Registration edgeEffects();

}  // namespace morvane

#endif
