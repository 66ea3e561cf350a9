#include "framework/factory.h"

#include <algorithm>
#include <climits>

namespace morvane {
namespace {

const FactoryRow* findIn(const FactoryRows* groups, std::size_t groupCount, int id) {
    for (std::size_t g = 0; g < groupCount; ++g) {
        for (std::size_t i = 0; i < groups[g].count; ++i) {
            if (groups[g].rows[i].id == id) return &groups[g].rows[i];
        }
    }
    return nullptr;
}

}  // namespace

bool isAcceptedFrameSize(int width, int height) {
    if (width < 1 || height < 1) return false;
    // Each side below 2^31 keeps the product of the two within 64 bits.
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= INT32_MAX / 4;
}

uint32_t createEffect(const FactoryRows* groups, std::size_t groupCount, int id, int width,
                      int height, void** out) {
    if (out == nullptr) return kFactoryFail;
    // One unsigned test covers ids below 1 and above the last id.
    if (static_cast<uint32_t>(id) - 1u > static_cast<uint32_t>(kMaxEffectId - 1)) {
        return kFactoryFail;
    }
    const FactoryRow* row = findIn(groups, groupCount, id);
    if (row == nullptr || row->create == nullptr) return kFactoryFail;
    if (!isAcceptedFrameSize(width, height)) return kFactoryFail;
    CBaseFilterProc* object = nullptr;
    try {
        object = row->create(id, width, height);
    } catch (...) {
        return kFactoryFail;  // creators free what they half built
    }
    if (object == nullptr) return kFactoryFail;
    *out = object;
    return 0;
}

std::array<FactoryRows, kFactoryGroupCount> factoryGroups() {
    return {engineEffectRows(), colorEffectRows(), geometryEffectRows(), timeEffectRows(),
            overlayEffectRows(), pictureMergeEffectRows(), edgeEffectRows()};
}

const FactoryRow* findFactoryRow(int id) {
    const auto groups = factoryGroups();
    return findIn(groups.data(), groups.size(), id);
}

std::size_t listFactoryIds(int* ids, std::size_t capacity) {
    std::size_t n = 0;
    for (const FactoryRows& g : factoryGroups()) {
        for (std::size_t i = 0; i < g.count && n < capacity; ++i) ids[n++] = g.rows[i].id;
    }
    std::sort(ids, ids + n);
    return n;
}

}  // namespace morvane
