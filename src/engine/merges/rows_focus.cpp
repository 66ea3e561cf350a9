// Merge routine row of the focus colour (2201). Its routine takes the point, so the row holds
// an adapter, e.g.
//     int focusColor(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
//         const MergePoint pt = mergeFocusPoint(frame, inst);
//         return PCFocusColor(frame, picture, pt.x, pt.y);
//     }
//     const MergeRow kRows[] = {{2201, focusColor}};
//     MergeRows mergeFocusRows() { return {kRows, 1}; }
#include "engine/merges/dispatch.h"

namespace morvane {

MergeRows mergeFocusRows() { return {nullptr, 0}; }

}  // namespace morvane
