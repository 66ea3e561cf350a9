// The warp family's initialiser and dispatcher.
#include <array>
#include <cstring>

#include "engine/warps/warps.h"

namespace morvane {
namespace {

// Prepares warp instances and runs the routine that belongs to their id. The row groups are
// flattened once into an array indexed by id, which findWarpRoutine reads. InitWarpAInst writes
// the defaults and the size mark that DoWarpEffect demands, so it normally comes first.
// DoWarpEffect then saves the frame's pixels in the instance before the routine changes the frame.
constexpr int kWarpCount = kWarpLast - kWarpFirst + 1;

// The braces set every slot to null, which marks an id without a routine.
struct RoutineTable {
    std::array<WarpRoutine, kWarpCount> routines{};
};

RoutineTable buildRoutineTable() {
    RoutineTable t;
    for (const WarpRows group : {warpStylizeRows(), warpStatefulRows()})
        for (std::size_t i = 0; i < group.count; ++i) {
            const WarpRow& row = group.rows[i];
            if (isWarpId(row.id))
                t.routines[static_cast<std::size_t>(row.id - kWarpFirst)] = row.routine;
        }
    return t;
}

struct WarpPreset {
    int id;
    int32_t mask;
};

// Parameter masks of the ids the initialiser answers 0 for; the other ids get mask 0 and
// answer -1, although they run.
constexpr WarpPreset kPresets[] = {
    {1025, AME_PARAM1},
    {1028, AME_PARAM1},
    {1029, AME_PARAM1},
    {1030, AME_PARAM1},
    {1031, AME_PARAM1},
    {1036, AME_PARAM1},
    {1032, AME_PARAM2 | AME_POSITION},
    {1033, AME_POSITION},
    {1034, AME_POSITION},
    {1035, AME_POSITION},
    {1037, AME_PARAM1 | AME_MODE},
    {1041, AME_RECT},
    {1042, 0},
};

}  // namespace

// The table is built on the first call; C++ makes that initialisation of a local static
// thread-safe.
WarpRoutine findWarpRoutine(int id) {
    static const RoutineTable table = buildRoutineTable();
    return isWarpId(id) ? table.routines[static_cast<std::size_t>(id - kWarpFirst)] : nullptr;
}

}  // namespace morvane

extern "C" {

MORVANE_EXPORT int InitWarpAInst(int id, AME_INST* inst) {
    using namespace morvane;
    if (inst == nullptr) return AME_E_INSTANCE;
    setInstanceDefaults(id, inst);
    if (id == 1041) {
        // The tilt-shift's sharp band across the middle of the picture.
        const int32_t band[4] = {0, 40, 100, 60};
        std::memcpy(inst->rect, band, sizeof band);
    }
    for (const WarpPreset& p : kPresets)
        if (p.id == id) {
            inst->paramMask = p.mask;
            return AME_OK;
        }
    return AME_E_UNHANDLED;
}

MORVANE_EXPORT int DoWarpEffect(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    if (inst == nullptr || inst->size != kAmeInstSize) return AME_E_INSTANCE;
    if (CheckAImage(frame) != AME_OK) return AME_E_IMAGE;
    // The copy is taken before the id is looked up, so an id without a routine still costs a copy
    // but leaves the frame unchanged.
    void* copy = GetInstImg(inst, frame->dataSize);
    if (copy == nullptr) return AME_E_MEMORY;
    std::memcpy(copy, frame->bits, static_cast<std::size_t>(frame->dataSize));
    const int id = inst->engineId;
    const WarpRoutine routine = findWarpRoutine(id);
    if (routine == nullptr) return AME_E_UNHANDLED;
    const int status = routine(frame, inst);
    // For these ids other statuses become 0, but a memory failure is still reported.
    if (warpIgnoresResult(id) && status != AME_E_MEMORY) return AME_OK;
    return status;
}

}  // extern "C"
