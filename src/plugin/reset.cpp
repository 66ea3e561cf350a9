#include "framework/reset.h"

#include "effects/overlay/BackGroundEffect.h"
#include "effects/overlay/CamRecorderFilter.h"
#include "effects/color/SquareBlur.h"
#include "effects/geometry/RainDrop.h"
#include "effects/color/Canvas.h"
#include "effects/color/Cluster.h"
#include "effects/color/IsingFilter.h"
#include "effects/geometry/SplitFilter.h"
#include "effects/time/DelayGrab.h"
#include "engine/core.h"
#include "engine/filters/animated.h"
#include "engine/merges/merge_loop.h"
#include "framework/zeroed_buffer.h"
#include "framework/vector_path.h"
#include "primitives/hsv_rows.h"
#include "looks/vector_loop.h"

namespace morvane {

void resetProcessStateForTests() {
    // The engine's random table is drawn from the generator, so it goes first and the
    // generator is reset after it.
    resetEngineTablesForTests();
    resetRandomForTests();
    resetPictureFolderForTests();
    resetBadTvForTests();
    resetBackgroundRandomForTests();
    unpinDelayGrabSeedForTests();
    resetRainDropCounterForTests();
    resetIsingRandomForTests();
    unpinCanvasSeedForTests();
    unpinClusterLoopForTests();
    unpinMergeLoopForTests();
    unpinVectorPathForTests();
    hsv::unpinRowLoopForTests();
    looks::unpinVectorLoopForTests();
    resetSplitClockForTests();
    zeroedAllocationFailuresForTests() = 0;
    resetCamcorderBlinkForTests();
    CSquareBlur::wideSumsForTests() = false;
}

}  // namespace morvane
