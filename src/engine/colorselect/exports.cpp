// Exported colour-selection entry points: each checks its image records, then runs its
// routine. No exception can arise below them (no allocation, no library call that throws).
#include "engine/colorselect/colorselect.h"

namespace {

bool usable(AME_IMAGE* img) { return CheckAImage(img) == AME_OK; }

}  // namespace

extern "C" {

int PCFocusColor(AME_IMAGE* frame, AME_IMAGE* mask, int x, int y) {
    if (!usable(frame) || !usable(mask)) return AME_E_IMAGE;
    return morvane::FocusColor_BaseMap(frame, mask, x, y);
}

tag_ACOLOR PCGetColorSelected(AME_IMAGE* frame, int x, int y) {
    if (!usable(frame)) return tag_ACOLOR{7} << 24;
    return morvane::GetColorSelected(frame, x, y, 9);
}

int PCKeepColor(AME_IMAGE* frame, tag_ACOLOR color) {
    if (!usable(frame)) return AME_E_IMAGE;
    morvane::DoKeepColor(frame, color);
    return 0;
}

int PCRemoveColor(AME_IMAGE* frame, tag_ACOLOR color) {
    if (!usable(frame)) return AME_E_IMAGE;
    morvane::DoRemoveColor(frame, color);
    return 0;
}

int PCChangeAllColor(AME_IMAGE* frame, int hueShift) {
    if (!usable(frame)) return AME_E_IMAGE;
    return morvane::ChangeAllColor(frame, hueShift);
}

int PCChangeKept(AME_IMAGE* frame, tag_ACOLOR color, int hueShift) {
    if (!usable(frame)) return AME_E_IMAGE;
    return morvane::ChangeKept(frame, color, hueShift);
}

}  // extern "C"
