// The one byte clamp of the library, and the engine's name for it.
#ifndef MORVANE_FRAMEWORK_CLAMP_H
#define MORVANE_FRAMEWORK_CLAMP_H

#include <cstdint>

namespace morvane {

// v limited to 0..255. Written as two selects that compile to min/max or cmov, with no
// arithmetic on v, so the extremes clamp like any other value; an int argument widens
// exactly, so one function serves int and 64-bit sums alike.
inline int clampByte(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v)); }

}  // namespace morvane

// The engine's own name for the same clamp.
inline int CLAMP0255(int v) { return morvane::clampByte(v); }

#endif
