// The looks' resets of process-wide state, for tests (plugin/registry.h gathers them).
#ifndef MORVANE_LOOKS_REGISTRY_H
#define MORVANE_LOOKS_REGISTRY_H

#include "framework/registry.h"

namespace morvane {

Registration looksRegistration();

}  // namespace morvane

#endif
