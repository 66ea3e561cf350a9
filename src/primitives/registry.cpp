#include "primitives/registry.h"

namespace morvane {

// Nothing process-wide to put back: the vector path the primitives follow is the
// framework's, and the framework resets it.
Registration primitivesRegistration() { return {}; }

}  // namespace morvane
