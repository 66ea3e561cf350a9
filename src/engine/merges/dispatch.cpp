// The merge initialiser and dispatcher: per id, the presets, the frame copies, the routine
// and the status rule. Routines come from the row groups of dispatch.h.
#include "engine/merges/dispatch.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/merges/merges.h"

namespace morvane {
namespace {

// Ids whose routines read copies of the frame.
constexpr bool copiesFrame(int id) {
    return (id >= 2193 && id <= 2197) || id == 2200 || id == 2201 || id == 2202 || id == 2203 ||
           id == 2205 || id == 2206;
}

// Copying ids whose routines never read the copies (the curve presets and the old photo,
// which read the frame itself): the buffers are still requested, so that a buffer that
// cannot be had fails as before, but the frame is not copied into them.
constexpr bool ignoresCopies(int id) { return (id >= 2193 && id <= 2197) || id == 2203; }

// Ids whose routine's status is returned; the others return 0 (routines without tables).
constexpr bool returnsResult(int id) {
    return (id >= 2072 && id <= 2078) || (id >= 2081 && id <= 2093) || id == 2107 ||
           (id >= 2169 && id <= 2174) || (id >= 2177 && id <= 2184) || id == 2186 ||
           (id >= 2193 && id <= 2198) || (id >= 2201 && id <= 2206);
}

// One slot per id from kMergeFirst to kMergeLast; a slot stays null when no group supplies a
// routine for it.
struct RoutineTable {
    const MergeRow* rows[kMergeLast - kMergeFirst + 1] = {};
};

// The first row with a routine wins when an id occurs twice, so the order of mergeGroups decides.
// The table keeps pointers into the groups' rows, which must therefore outlive it.
RoutineTable buildRoutineTable() {
    RoutineTable table;
    for (const MergeRows& group : mergeGroups()) {
        for (std::size_t i = 0; i < group.count; ++i) {
            const MergeRow& row = group.rows[i];
            if (isMergeId(row.id) && row.routine != nullptr &&
                table.rows[row.id - kMergeFirst] == nullptr)
                table.rows[row.id - kMergeFirst] = &row;
        }
    }
    return table;
}

// Clamps instead of letting the narrowing cast wrap, which could flip the sign of a far-off
// coordinate.
int saturateToInt(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Takes the bytes in B, G, R order and leaves color[3] as it was.
void setColor(AME_INST* inst, uint8_t b, uint8_t g, uint8_t r) {
    inst->color[0] = b;
    inst->color[1] = g;
    inst->color[2] = r;
}

}  // namespace

std::array<MergeRows, kMergeGroupCount> mergeGroups() {
    return {mergeBlendRows(), mergeLooksRows(), mergeFocusRows()};
}

MergeEntry mergeEntry(int id) {
    if (!isMergeId(id)) return {false, false};
    return {copiesFrame(id), returnsResult(id)};
}

// The table is built on the first call and kept for the life of the process, so later lookups are
// a single index. Ids outside the range are tested before indexing.
const MergeRow* findMergeRow(int id) {
    static const RoutineTable table = buildRoutineTable();
    return isMergeId(id) ? table.rows[id - kMergeFirst] : nullptr;
}

// Turns the percent position into pixels: posX 50 on a 640 wide frame gives 320. The product is
// taken in 64 bits so it cannot overflow, and the point is not clamped to the frame, so posX 150
// gives 960.
MergePoint mergeFocusPoint(const AME_IMAGE* frame, const AME_INST* inst) {
    const int64_t x = static_cast<int64_t>(inst->posX) * frame->width / 100;
    const int64_t y = static_cast<int64_t>(inst->posY) * frame->height / 100;
    return {saturateToInt(x), saturateToInt(y)};
}

// The picture must match the frame's width exactly but may be taller. The check runs on a copy of
// the record, so the caller's const picture record stays as it is.
bool mergePictureFits(const AME_IMAGE* frame, const AME_IMAGE* picture) {
    if (picture == nullptr) return false;
    AME_IMAGE copy = *picture;
    if (CheckAImage(&copy) != AME_OK) return false;
    return picture->width == frame->width && picture->height >= frame->height;
}

}  // namespace morvane

extern "C" {

int InitMergeAInst(int id, AME_INST* inst) {
    using morvane::setColor;
    if (inst == nullptr) return AME_E_INSTANCE;
    morvane::setInstanceDefaults(id, inst);

    if (id == 2049) {
        setColor(inst, 255, 255, 0);
        inst->color[3] = 128;
        inst->paramMask = AME_COLOR;
    } else if (id == 2064) {
        setColor(inst, 36, 55, 225);
    } else if (id == 2065) {
        setColor(inst, 70, 235, 50);
    } else if (id == 2066) {
        setColor(inst, 235, 70, 40);
    } else if (id >= 2067 && id <= 2070) {
        inst->subMode = 2070 - id;  // 3, 2, 1, 0
    } else if (id == 2078 || (id >= 2081 && id <= 2089) || id == 2093 || id == 2177 ||
               (id >= 2180 && id <= 2184)) {
        inst->param1 = 100;
    } else if (id >= 2090 && id <= 2092) {
        inst->param1 = 60;
    } else if (id == 2178) {
        inst->param1 = 40;
    } else if (id == 2187) {
        setColor(inst, 70, 40, 245);
    } else if (id == 2188) {
        setColor(inst, 36, 155, 205);
    } else if (id == 2189) {
        setColor(inst, 143, 81, 40);
    } else {
        return AME_E_UNHANDLED;
    }
    return AME_OK;
}

int DoMergeEffect(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    using namespace morvane;
    if (inst == nullptr || inst->size != kAmeInstSize) return AME_E_INSTANCE;
    if (CheckAImage(frame) != AME_OK) return AME_E_IMAGE;
    const int id = inst->engineId;
    if (id == 2049) {
        DoMergeColor(frame, inst);
        return AME_OK;
    }
    // The picture comes before the id: a gap id without a fitting picture is -3 too.
    if (!mergePictureFits(frame, picture)) return AME_E_IMAGE;
    const MergeRow* row = findMergeRow(id);
    if (row == nullptr) return AME_E_UNHANDLED;
    const MergeEntry entry = mergeEntry(id);
    if (entry.copy) {
        // Both buffers are requested before either is tested.
        void* copy = GetInstImg(inst, frame->dataSize);
        void* temp = GetInstTemp(inst, frame->dataSize);
        if (copy == nullptr || temp == nullptr) return AME_E_MEMORY;
        if (!ignoresCopies(id)) {
            const std::size_t bytes = static_cast<std::size_t>(frame->dataSize);
            std::memcpy(temp, frame->bits, bytes);
            std::memcpy(copy, frame->bits, bytes);
        }
    }
    const int status = row->routine(frame, picture, inst);
    return entry.returnResult ? status : AME_OK;
}

}  // extern "C"
