#include "looks/registry.h"

namespace morvane {

// Nothing process-wide to put back: the vector path the looks follow is the framework's,
// and the framework resets it.
Registration looksRegistration() { return {}; }

}  // namespace morvane
