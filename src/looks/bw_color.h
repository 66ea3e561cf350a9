// Per-call curves of the black-and-white and colour-enhancement looks, shared with their
// tests.
#ifndef MORVANE_LOOKS_BW_COLOR_H
#define MORVANE_LOOKS_BW_COLOR_H

#include <cstdint>

namespace morvane {
namespace looks {

// Lightness curve of CeAiBaoColor, indexed by L 0..100.
void aiBaoLightnessCurve(int32_t t[101]);
// S curve of CeHazyMoonLight.
void hazyMoonCurve(uint8_t t[256]);
// Curve of CeTransparentBright (whites end at 230).
void transparentBrightCurve(uint8_t t[256]);
// Value curve of CeColorEnhanceAuto for the exponent e.
void enhanceAutoCurve(float e, int32_t t[256]);
// Value curve of CeColorEnhanceWithLevel for the level `high` (-1: none reached).
void enhanceLevelCurve(int high, float gamma, int32_t t[256]);

}  // namespace looks
}  // namespace morvane

#endif
