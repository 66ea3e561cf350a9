// Filter routine rows of the per-pixel and per-row maps.
#include "engine/filters/dispatch.h"

namespace morvane {

FilterRows filterPixelMapRows() { return {nullptr, 0}; }

}  // namespace morvane
