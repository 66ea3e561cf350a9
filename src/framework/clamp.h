// The shared byte clamp of the effects and the layers below them.
#ifndef MORVANE_FRAMEWORK_CLAMP_H
#define MORVANE_FRAMEWORK_CLAMP_H

#include <cstdint>

namespace morvane {
namespace clamp_detail {

// v limited to 0..255 in v's own type. Written as two selects that compile to min/max or
// cmov, with no arithmetic on v, so the extreme values clamp like any other; kept in v's
// type so that loops over int stay in 32-bit lanes.
template <class T>
inline int limitToByte(T v) {
    const T low = v < 0 ? 0 : v;
    return static_cast<int>(low > 255 ? 255 : low);
}

}  // namespace clamp_detail

// An int64 limited to 0..255 (wide enough for any product of two ints).
inline int clampByte(int64_t v) { return clamp_detail::limitToByte(v); }

}  // namespace morvane

// v limited to 0..255: the same clamp over int.
inline int CLAMP0255(int v) { return morvane::clamp_detail::limitToByte(v); }

#endif
