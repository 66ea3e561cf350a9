// The shared byte clamp of the colour and tone effects.
#ifndef MORVANE_FRAMEWORK_CLAMP_H
#define MORVANE_FRAMEWORK_CLAMP_H

// v limited to 0..255. Written as two selects that compile to min/max or cmov, with no
// arithmetic on v, so INT_MIN and INT_MAX clamp like any other value.
inline int CLAMP0255(int v) {
    const int low = v < 0 ? 0 : v;
    return low > 255 ? 255 : low;
}

#endif
