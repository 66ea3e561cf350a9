#include "plugin/registry.h"

#include "effects/color/registry.h"
#include "effects/engine/registry.h"
#include "effects/geometry/registry.h"
#include "effects/overlay/registry.h"
#include "effects/time/registry.h"
#include "engine/registry.h"
#include "framework/registry.h"
#include "looks/registry.h"
#include "primitives/registry.h"

namespace morvane {

const std::vector<Registration>& registrations() {
    static const std::vector<Registration> all = {
        engineRegistration(),    frameworkRegistration(), primitivesRegistration(),
        looksRegistration(),     engineBackedEffects(),   colorEffects(),
        geometryEffects(),       timeEffects(),           overlayEffects(),
        pictureMergeEffects(),   edgeEffects(),
    };
    return all;
}

}  // namespace morvane
