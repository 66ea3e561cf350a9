// Neighbourhood and geometric filters of the filter family: the pencil sketch inside a
// rotated quadrilateral, the shadow sketch, the wash, the comic sketch, the radial vignette,
// the kaleidoscope and the decolouring around a point.
//
// Each routine works in place on a frame and steps rows by the stride. The sketch, wash,
// comic and kaleidoscope filters read the copies of the frame that the dispatcher makes in
// the instance's image-copy buffer (and, for the pencil sketch, its temporary buffer); a
// direct caller whose instance holds no copy of the frame's size gets -6 with the frame
// untouched. Every routine answers -3 for a frame record that cannot be read safely and -5
// for a record that is not an instance (the vignette -4 for a null pointer first).
#ifndef MORVANE_ENGINE_FILTERS_SKETCH_H
#define MORVANE_ENGINE_FILTERS_SKETCH_H

#include "engine/core.h"

extern "C" {

MORVANE_EXPORT int DoFilterDecolorizationRGBOYCP(AME_IMAGE* img, AME_INST* inst);  // 63
MORVANE_EXPORT int DoFilterPvsC(AME_IMAGE* img, AME_INST* inst);                   // 66
MORVANE_EXPORT int DoWarpShadowSketch(AME_IMAGE* img, AME_INST* inst);             // 83
MORVANE_EXPORT int DoWarpWash(AME_IMAGE* img, AME_INST* inst);                     // 84
MORVANE_EXPORT int DoWarpComicSketch(AME_IMAGE* img, AME_INST* inst);              // 85
MORVANE_EXPORT int DoFilterVignetteWithRadius(AME_IMAGE* img, AME_INST* inst);     // 95
MORVANE_EXPORT int DoFilterKaleidoscope(AME_IMAGE* img, AME_INST* inst);           // 97

// A cheap approximation of atan2(y, x) in radians (-pi..pi); NaN at y = x = 0.
MORVANE_EXPORT double fastArcTan(double y, double x);
}

#endif
