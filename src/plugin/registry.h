// Every layer's and effect folder's registration, gathered: the rows the factory creates
// objects from and the resets of process-wide state, in one list.
#ifndef MORVANE_PLUGIN_REGISTRY_H
#define MORVANE_PLUGIN_REGISTRY_H

#include <vector>

#include "framework/registry.h"

namespace morvane {

// In the order the factory searches and the resets run: the engine first (its random table
// is drawn from the library's generator, which is reset after it), then the framework, the
// primitives, the looks and each effect folder.
const std::vector<Registration>& registrations();

}  // namespace morvane

#endif
