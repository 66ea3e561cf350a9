#include "plugin/factory.h"

#include "plugin/registry.h"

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

const std::vector<FactoryRows>& factoryGroups() {
    static const std::vector<FactoryRows> groups = [] {
        std::vector<FactoryRows> g;
        for (const Registration& r : registrations())
            if (r.rows.count != 0) g.push_back(r.rows);
        return g;
    }();
    return groups;
}

const FactoryRow* findFactoryRow(int id) {
    const std::vector<FactoryRows>& groups = factoryGroups();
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
