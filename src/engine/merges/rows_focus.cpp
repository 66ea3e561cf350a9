// Merge routine row of the focus colour (2201): the picture is the mask, placed at the
// instance's position (percent of the frame).
#include "engine/merges/dispatch.h"
#include "morvane/colorselect.h"

namespace morvane {
namespace {

int focusColor(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    const MergePoint pt = mergeFocusPoint(frame, inst);
    return PCFocusColor(frame, picture, pt.x, pt.y);
}

const MergeRow kRows[] = {{2201, focusColor}};

}  // namespace

MergeRows mergeFocusRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
