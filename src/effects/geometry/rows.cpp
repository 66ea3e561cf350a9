// Factory rows of the effect classes in this folder: one row per id.
#include "framework/factory.h"

namespace morvane {

FactoryRows geometryEffectRows() { return {nullptr, 0}; }

}  // namespace morvane
