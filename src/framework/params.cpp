#include "framework/params.h"

namespace morvane {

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
