// Sample addressing shared by the nearest and bilinear interpolators and by remap32's
// inlined loops for those two kernels, so that both give the same bytes.
//
// Every sample index is clamped to the image. Positions are clamped first, in float, to the
// range [0, n - 1] of sample centres (NaN counts as 0), so that no out-of-range value ever
// reaches a float-to-int conversion. Clamping to whole-number bounds commutes with rounding
// and flooring, so positions inside the image give exactly the unclamped results; at the
// last column or row the bilinear weight of the clamped neighbour is 0.
#ifndef MORVANE_PRIMITIVES_REMAP_H
#define MORVANE_PRIMITIVES_REMAP_H

#include <cstdint>

#include "morvane/primitives.h"

namespace morvane {

// v limited to [0, last]; NaN gives 0.
inline float clampPosition(float v, float last) {
    v = v > 0.0f ? v : 0.0f;
    return v < last ? v : last;
}

// roundf of a clamped (non-negative, below 2^31) position, halves away from zero: the
// fraction after truncation is exact in float.
inline int roundClamped(float v) {
    const int i = static_cast<int>(v);
    return i + static_cast<int>(v - static_cast<float>(i) >= 0.5f);
}

// Column (or row) of the nearest sample to position v in a line of n >= 1 samples.
inline int nearestSample(float v, int n) {
    const int i = roundClamped(clampPosition(v, static_cast<float>(n - 1)));
    return i < n - 1 ? i : n - 1;
}

// First sample of the bilinear pair at position v in a line of n >= 1 samples, with the
// fraction towards the second; the second is first + 1, or first itself at the last one.
struct LinearTap {
    int first;
    int second;
    float fraction;
};

inline LinearTap linearTap(float v, int n) {
    const float c = clampPosition(v, static_cast<float>(n - 1));
    int first = static_cast<int>(c);  // floorf: c >= 0
    const float fraction = c - static_cast<float>(first);
    first = first < n - 1 ? first : n - 1;
    const int second = first + 1 < n - 1 ? first + 1 : n - 1;
    return {first, second, fraction};
}

// One byte of the bilinear blend, truncated: the result lies within the four samples.
inline unsigned char blendBilinear(float p00, float p10, float p01, float p11, float fx, float fy) {
    const float top = p00 + (p10 - p00) * fx;
    const float bottom = p01 + (p11 - p01) * fx;
    return static_cast<unsigned char>(static_cast<int>(top + (bottom - top) * fy));
}

// First sample of the n-tap window (half width k) of the larger kernels at position v
// (|v| <= 2^30) in a line of size samples: ceil(v) - k, raised to 0, and moved back to
// size - n where the window would run past the end. Taps are clamped to the line one by
// one, which matters only for lines shorter than the window.
int kernelWindowStart(float v, int k, int n, int size);

}  // namespace morvane

#endif
