// Quotients with the IEEE result, written so that no division by zero is ever executed:
// a / 0 is +-infinity by the signs of a and of the zero, 0 / 0 and NaN / 0 are NaN.
#ifndef MORVANE_PRIMITIVES_IEEE_H
#define MORVANE_PRIMITIVES_IEEE_H

#include <cfloat>
#include <cmath>
#include <limits>

namespace morvane {

template <class T>
inline T ieeeDivide(T a, T b) {
    if (b != T(0)) return a / b;
    if (a != a || a == T(0)) return std::numeric_limits<T>::quiet_NaN();
    const bool negative = std::signbit(a) != std::signbit(b);
    return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
}

// A double narrowed to float the way the hardware rounds it, with finite values beyond the
// float range saturating at +-FLT_MAX instead of an out-of-range conversion. Infinities
// and NaN carry over.
inline float narrowToFloat(double v) {
    if (v > static_cast<double>(FLT_MAX)) {
        return v == std::numeric_limits<double>::infinity() ? std::numeric_limits<float>::infinity()
                                                            : FLT_MAX;
    }
    if (v < -static_cast<double>(FLT_MAX)) {
        return v == -std::numeric_limits<double>::infinity()
                   ? -std::numeric_limits<float>::infinity()
                   : -FLT_MAX;
    }
    return static_cast<float>(v);
}

}  // namespace morvane

#endif
