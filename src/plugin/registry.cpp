#include "plugin/registry.h"

#include "effects/blur/registry.h"
#include "effects/edges/registry.h"
#include "effects/engine_backed/registry.h"
#include "effects/fills/registry.h"
#include "effects/geometry/registry.h"
#include "effects/keying/registry.h"
#include "effects/lens/registry.h"
#include "effects/mixing/registry.h"
#include "effects/mosaic/registry.h"
#include "effects/noise/registry.h"
#include "effects/overlay/registry.h"
#include "effects/texture/registry.h"
#include "effects/time/registry.h"
#include "effects/tone/registry.h"
#include "effects/water/registry.h"
#include "engine/registry.h"
#include "framework/registry.h"
#include "looks/registry.h"
#include "primitives/registry.h"

namespace morvane {

const std::vector<Registration>& registrations() {
    static const std::vector<Registration> all = {
        // The layers below the effects: their resets only.
        engineRegistration(),
        frameworkRegistration(),
        primitivesRegistration(),
        looksRegistration(),
        // The effect folders.
        engineBackedEffects(),
        pictureMergeEffects(),
        toneEffects(),
        mixingEffects(),
        keyingEffects(),
        edgeEffects(),
        blurEffects(),
        noiseEffects(),
        mosaicEffects(),
        geometryEffects(),
        lensEffects(),
        waterEffects(),
        textureEffects(),
        timeEffects(),
        overlayEffects(),
        fillEffects(),
    };
    return all;
}

}  // namespace morvane
