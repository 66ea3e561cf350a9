/*
 * Converts doubles to narrower or finite values without undefined casts, and fills parameter
 * descriptions from tables. The converters test for NaN first, since it fails every ordered
 * comparison, then saturate, then convert.
 */
#include "framework/params.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace morvane {

int toInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    // Out-of-range values have returned by now, so the cast is defined; it drops the fraction,
    // -2.7 giving -2.
    return static_cast<int>(v);
}

uint32_t toUInt32(double v) {
    if (std::isnan(v) || v <= 0.0) return 0;
    if (v >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(v);
}

float toFloat(double v) {
    if (std::isnan(v)) return 0.0f;
    if (v >= static_cast<double>(FLT_MAX)) return FLT_MAX;
    if (v <= -static_cast<double>(FLT_MAX)) return -FLT_MAX;
    return static_cast<float>(v);
}

double toFinite(double v) {
    if (std::isnan(v)) return 0.0;
    if (v > DBL_MAX) return DBL_MAX;
    if (v < -DBL_MAX) return -DBL_MAX;
    return v;
}

bool writeParamInfo(_tagEffectParamsInfo* info, int index, const ParamDesc* rows, int count,
                    const double* currentDefaults) {
    // A refused call leaves info untouched.
    if (info == nullptr || rows == nullptr || index < 0 || index >= count) return false;
    const ParamDesc& row = rows[index];
    info->index = index;
    const int capacity = static_cast<int>(sizeof(info->name) / sizeof(info->name[0]));
    int n = 0;
    if (row.name != nullptr) {
        // Stopping at capacity - 1 leaves room for at least one NUL from the loop below, which
        // also clears old text.
        for (; n < capacity - 1 && row.name[n] != L'\0'; ++n) info->name[n] = row.name[n];
    }
    for (int i = n; i < capacity; ++i) info->name[i] = L'\0';
    info->kind = row.kind;
    info->minimum = row.minimum;
    info->defaultValue = currentDefaults != nullptr ? currentDefaults[index] : row.defaultValue;
    info->maximum = row.maximum;
    return true;
}

}  // namespace morvane
