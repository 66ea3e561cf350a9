// Parameter helpers shared by every effect class: conversion of the host's doubles and the
// table-driven parameter description behind GetParamsInfo.
#ifndef MORVANE_FRAMEWORK_PARAMS_H
#define MORVANE_FRAMEWORK_PARAMS_H

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "morvane/plugin.h"

namespace morvane {

// Host double to int, truncating toward zero. NaN gives 0; values beyond the int range
// saturate. Every effect converts host values through this, never with a raw cast. Inline:
// some effects convert per pixel.
inline int toInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}
// Host double to an unsigned 32-bit value (colours): truncates, NaN and negatives give 0,
// values above 4294967295 give 4294967295.
inline uint32_t toUInt32(double v) {
    if (std::isnan(v) || v <= 0.0) return 0;
    if (v >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(v);
}
// Host double to float: values beyond the float range saturate at +-FLT_MAX; NaN gives 0.
inline float toFloat(double v) {
    if (std::isnan(v)) return 0.0f;
    if (v >= static_cast<double>(FLT_MAX)) return FLT_MAX;
    if (v <= -static_cast<double>(FLT_MAX)) return -FLT_MAX;
    return static_cast<float>(v);
}
// Host double as a finite double: NaN gives 0, infinities saturate at +-DBL_MAX.
inline double toFinite(double v) {
    if (std::isnan(v)) return 0.0;
    if (v > DBL_MAX) return DBL_MAX;
    if (v < -DBL_MAX) return -DBL_MAX;
    return v;
}

// Value i of a parameter block, or 0 when the block is null.
inline double paramValue(const _tagEffectParams* p, int i) {
    return (p != nullptr && i >= 0 && i < 8) ? p->values[i] : 0.0;
}
inline int paramInt(const _tagEffectParams* p, int i) { return toInt(paramValue(p, i)); }

// One row of a class's parameter table.
struct ParamDesc {
    const wchar_t* name;
    int kind;
    double minimum;
    double defaultValue;
    double maximum;
};

// Fills info from rows[index] when info is non-null and 0 <= index < count; returns whether
// it wrote. The name is copied with its NUL, cut at 31 characters. When currentDefaults is
// given, currentDefaults[index] replaces the table's default (classes that report the value
// they last applied).
bool writeParamInfo(_tagEffectParamsInfo* info, int index, const ParamDesc* rows, int count,
                    const double* currentDefaults = nullptr);

template <std::size_t N>
bool writeParamInfo(_tagEffectParamsInfo* info, int index, const ParamDesc (&rows)[N],
                    const double* currentDefaults = nullptr) {
    return writeParamInfo(info, index, rows, static_cast<int>(N), currentDefaults);
}

// Runs f and swallows any exception: nothing thrown inside the library may reach the host
// through a virtual function it calls. Returns false when f threw.
template <class F>
bool hostCall(F&& f) noexcept {
    try {
        f();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace morvane

#endif
