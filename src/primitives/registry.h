// The primitives' resets of process-wide state, for tests (plugin/registry.h gathers them).
#ifndef MORVANE_PRIMITIVES_REGISTRY_H
#define MORVANE_PRIMITIVES_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration primitivesRegistration();

}  // namespace morvane

#endif
