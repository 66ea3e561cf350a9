// Further exported filter routines that no filter id reaches: a colour emboss, white blinds,
// keeping the colours found around a point, and decolouring around a point.
#ifndef MORVANE_ENGINE_FILTERS_EXTRA_H
#define MORVANE_ENGINE_FILTERS_EXTRA_H

#include "engine/core.h"

extern "C" {
MORVANE_EXPORT int DoFilterEmboss2(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterBlindX(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterBlindY(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterGetColor(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterGetColor2(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterGetColor3(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterGetColor4(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterDecolorizationFL(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterDecolorizationINT(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterDecolorizationINT_Opt(AME_IMAGE* img, AME_INST* inst);
}

#endif
