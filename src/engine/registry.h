// The engine's resets of process-wide state, for tests (plugin/registry.h gathers them).
#ifndef MORVANE_ENGINE_REGISTRY_H
#define MORVANE_ENGINE_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration engineRegistration();

}  // namespace morvane

#endif
