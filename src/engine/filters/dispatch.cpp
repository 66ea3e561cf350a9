// The filter dispatcher: per id, the presets, the frame copies, the routine and the status
// rule. The table below is the whole behaviour of the family's dispatch; routines come
// from the row groups of dispatch.h.
#include "engine/filters/dispatch.h"

#include <cstring>

namespace morvane {
namespace {

// Ids whose routines read copies of the frame.
constexpr bool copiesFrame(int id) {
    return (id >= 66 && id <= 69) || id == 71 || (id >= 73 && id <= 78) || (id >= 80 && id <= 94) ||
           id == 96 || id == 97;
}

// Copying ids whose routines take no instance (the curve looks, the freshness look, the
// beautifier, the gloaming look and the jigsaws) and so never read the copies: the buffers
// are still requested, so that a buffer that cannot be had fails as before, but the frame
// is not copied into them.
constexpr bool ignoresCopies(int id) {
    return (id >= 74 && id <= 76) || id == 78 || id == 80 || id == 81 || (id >= 89 && id <= 94);
}

// Ids whose routine's status is returned; the others return 0.
constexpr bool returnsResult(int id) {
    return id == 50 || id == 57 || id == 58 || (id >= 60 && id <= 62) || (id >= 66 && id <= 73) ||
           (id >= 76 && id <= 79) || (id >= 82 && id <= 84) || (id >= 86 && id <= 95);
}

struct Tint {
    unsigned char b, g, r;
};

// Tints of the one-colour ids 30..42.
constexpr Tint kTints[13] = {
    {20, 190, 230}, {23, 51, 92},  {179, 222, 245}, {230, 240, 250}, {128, 0, 128},
    {128, 128, 0},  {0, 128, 128}, {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
    {0, 255, 255},  {255, 0, 255}, {255, 255, 0},
};

// Colour-temperature presets of ids 25..28.
constexpr int kTemperatures[4] = {10, 30, 65, 80};

struct RoutineTable {
    // Indexed directly by filter id. The entries point into the groups' own row arrays, so those
    // arrays must live as long as the table.
    const FilterRow* rows[kFilterLast + 1] = {};
};

RoutineTable buildRoutineTable() {
    RoutineTable table;
    for (const FilterRows& group : filterGroups()) {
        for (std::size_t i = 0; i < group.count; ++i) {
            const FilterRow& row = group.rows[i];
            // The first row found for an id wins; later duplicates, ids out of range and rows
            // without a routine are dropped silently.
            if (isFilterId(row.id) && row.routine != nullptr && table.rows[row.id] == nullptr)
                table.rows[row.id] = &row;
        }
    }
    return table;
}

void writePresets(const FilterEntry& entry, AME_INST* inst) {
    switch (entry.preset) {
        case FilterPreset::None:
            break;
        case FilterPreset::SubMode:
            inst->subMode = entry.presetValue;
            break;
        case FilterPreset::Param1:
            inst->param1 = entry.presetValue;
            break;
        case FilterPreset::Color:
            // The A byte is not written.
            inst->color[0] = entry.b;
            inst->color[1] = entry.g;
            inst->color[2] = entry.r;
            break;
        case FilterPreset::Corners: {
            const int32_t cornerX[4] = {25, 35, 85, 65};
            const int32_t cornerY[4] = {25, 75, 55, 10};
            std::memcpy(inst->cornerX, cornerX, sizeof cornerX);
            std::memcpy(inst->cornerY, cornerY, sizeof cornerY);
            inst->angle = 245.0;
            break;
        }
    }
}

}  // namespace

std::array<FilterRows, kFilterGroupCount> filterGroups() {
    // The order matters when two groups hold the same id: the earlier group supplies the routine.
    return {filterPixelMapRows(), filterRetroRows(), filterAnimatedRows(), filterSketchRows(),
            filterLooksRows()};
}

// The preset value follows from the id's place in its range: id 9 gives subMode 2, id 27 gives
// param1 65, and id 31 takes the second tint. An id outside the range gets the empty entry before
// any table is indexed.
FilterEntry filterEntry(int id) {
    FilterEntry entry{false, false, FilterPreset::None, 0, 0, 0, 0};
    if (!isFilterId(id)) return entry;
    entry.copy = copiesFrame(id);
    entry.returnResult = returnsResult(id);
    if (id >= 7 && id <= 10) {
        entry.preset = FilterPreset::SubMode;
        entry.presetValue = id - 7;
    } else if (id >= 25 && id <= 28) {
        entry.preset = FilterPreset::Param1;
        entry.presetValue = kTemperatures[id - 25];
    } else if (id >= 30 && id <= 42) {
        entry.preset = FilterPreset::Color;
        entry.b = kTints[id - 30].b;
        entry.g = kTints[id - 30].g;
        entry.r = kTints[id - 30].r;
    } else if (id == 66) {
        entry.preset = FilterPreset::Corners;
    }
    return entry;
}

const FilterRow* findFilterRow(int id) {
    // Built once, on the first lookup, and reused from then on; the language makes this
    // initialisation happen once even with several threads.
    static const RoutineTable table = buildRoutineTable();
    return isFilterId(id) ? table.rows[id] : nullptr;
}

}  // namespace morvane

int DoFilterEffect(AME_IMAGE* img, AME_INST* inst) {
    using namespace morvane;
    const int id = inst->engineId;
    if (!isFilterId(id)) return AME_E_UNHANDLED;
    const FilterEntry entry = filterEntry(id);
    if (entry.copy) {
        void* copy = GetInstImg(inst, img->dataSize);
        void* temp = GetInstTemp(inst, img->dataSize);
        if (copy == nullptr || temp == nullptr) return AME_E_MEMORY;
        if (!ignoresCopies(id)) {
            const std::size_t bytes = static_cast<std::size_t>(img->dataSize);
            std::memcpy(temp, img->bits, bytes);
            std::memcpy(copy, img->bits, bytes);
        }
    }
    writePresets(entry, inst);
    const FilterRow* row = findFilterRow(id);
    if (row == nullptr) return AME_E_UNHANDLED;
    const int status = row->routine(img, inst);
    if (entry.returnResult) return status;
    if (row->passMemoryFailure && status == AME_E_MEMORY) return status;
    return AME_OK;
}
