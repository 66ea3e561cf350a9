// Engine core: instance life cycle, parameter access, frame validation and dispatch to the
// family of the instance's id, grow-only buffers, process tables and clamps.
#include "engine/core.h"

#include <cstdlib>
#include <cstring>

#include "engine/filters/dispatch.h"
#include "framework/random.h"

namespace {

// Creates effect instances, stores their parameters and hands frames to the family that owns the
// instance's id. CreateAmEffect fills the process tables once and sets up a zeroed record;
// SetAmEffect writes values the record's mask admits and raises change bits; ExcuteAmEffect checks
// the frame, notes a new size and dispatches. The three work buffers in the record grow through
// growBuffer and live until ReleaseAmEffect frees them with the record.
struct ClampTable {
    uint8_t v[768];
};

constexpr ClampTable makeClampTable() {
    ClampTable t{};
    for (int i = 0; i < 768; ++i)
        t.v[i] = static_cast<uint8_t>(i < 256 ? 0 : i < 512 ? i - 256 : 255);
    return t;
}

constexpr ClampTable kClampTable = makeClampTable();

// Failures still to hand out; engineMalloc takes one off per call until it reaches 0.
int g_failAllocations = 0;

void* engineMalloc(int size) {
    if (g_failAllocations > 0) {
        --g_failAllocations;
        return nullptr;
    }
    // A negative request is one no allocation can satisfy.
    if (size < 0) return nullptr;
    // A zero size reaches malloc, which may answer null; callers then treat it as a failed
    // allocation.
    return std::malloc(static_cast<size_t>(size));
}

// Takes one draw per byte in table order, so the contents depend only on the generator's state at
// the call.
void fillRandomTable() {
    for (uint8_t& b : _color_table_rand) b = static_cast<uint8_t>(morvane::nextRandom() & 0xFF);
}

// The common path of the three buffers.
void* growBuffer(AME_BUFFER* buf, int size, bool* regrown) {
    // On this path regrown is not written, so the caller must start it at false. A size of 0 or
    // less also ends here, giving null on an empty buffer.
    if (buf->capacity >= size) return buf->pointer;
    // Freed before the new request, so both blocks never exist at once and nothing is copied;
    // pointers handed out earlier become invalid.
    std::free(buf->pointer);
    buf->pointer = engineMalloc(size);
    // A failed allocation leaves the buffer empty, so the next request tries again.
    buf->capacity = buf->pointer != nullptr ? size : 0;
    if (regrown) *regrown = buf->pointer != nullptr;
    return buf->pointer;
}

// The size field serves as the record's mark: CreateAmEffect sets it, and the entry points compare
// it before they use other fields.
bool validInstance(const AME_INST* inst) { return inst != nullptr && inst->size == kAmeInstSize; }

// Refuses 0, which would pass the callers' mask test because 0 & mask equals 0, and combinations
// such as 3, since a call carries one value for one parameter.
bool singleFlag(int flag) {
    return flag == 1 || flag == 2 || flag == 4 || flag == 8 || flag == 16 || flag == 32 ||
           flag == 64;
}

// Parameter masks of the filter family.
int32_t filterMask(int id, bool* known) {
    *known = true;
    switch (id) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 12:
            return 1;
        case 24:
            return 7;
        case 29:
            return 16;
        case 61:
        case 62:
            return 35;
        case 63:
            return 67;
        default:
            *known = false;
            return 0;
    }
}

// Replaces n int32 fields when any differs; returns whether they changed.
bool storeInts(int32_t* fields, const void* value, int n) {
    // Room for four values, so n must not exceed 4. Copying with memcpy lets value have any
    // alignment.
    int32_t v[4];
    std::memcpy(v, value, sizeof(int32_t) * static_cast<size_t>(n));
    // Equal values return early, so setting a parameter to what it already holds raises no change
    // bit.
    if (std::memcmp(v, fields, sizeof(int32_t) * static_cast<size_t>(n)) == 0) return false;
    std::memcpy(fields, v, sizeof(int32_t) * static_cast<size_t>(n));
    return true;
}

}  // namespace

const uint8_t _color_table_byte[768] = {
#define MORVANE_ROW16(base)                                                           \
    kClampTable.v[base], kClampTable.v[base + 1], kClampTable.v[base + 2],            \
        kClampTable.v[base + 3], kClampTable.v[base + 4], kClampTable.v[base + 5],    \
        kClampTable.v[base + 6], kClampTable.v[base + 7], kClampTable.v[base + 8],    \
        kClampTable.v[base + 9], kClampTable.v[base + 10], kClampTable.v[base + 11],  \
        kClampTable.v[base + 12], kClampTable.v[base + 13], kClampTable.v[base + 14], \
        kClampTable.v[base + 15]
#define MORVANE_ROW256(base)                                                             \
    MORVANE_ROW16(base), MORVANE_ROW16(base + 16), MORVANE_ROW16(base + 32),             \
        MORVANE_ROW16(base + 48), MORVANE_ROW16(base + 64), MORVANE_ROW16(base + 80),    \
        MORVANE_ROW16(base + 96), MORVANE_ROW16(base + 112), MORVANE_ROW16(base + 128),  \
        MORVANE_ROW16(base + 144), MORVANE_ROW16(base + 160), MORVANE_ROW16(base + 176), \
        MORVANE_ROW16(base + 192), MORVANE_ROW16(base + 208), MORVANE_ROW16(base + 224), \
        MORVANE_ROW16(base + 240)
    MORVANE_ROW256(0), MORVANE_ROW256(256), MORVANE_ROW256(512)
#undef MORVANE_ROW256
#undef MORVANE_ROW16
};
// Pointing into the middle makes negative indices valid: a sum of 300 reads entry 556 and gives
// 255, while -20 reads entry 236 and gives 0.
const uint8_t* const clip_byte = _color_table_byte + 256;
uint8_t _color_table_rand[1024];
const uint8_t* const rand_byte = _color_table_rand;
int _table_init = 0;

int InitColorTable() {
    // Filled once per process, also when two threads race to the first instance.
    static const bool filled = [] {
        // Seeding must come before the fill, which draws from this generator.
        morvane::seedRandomFromTime();
        fillRandomTable();
        _table_init = 1;
        return true;
    }();
    (void)filled;
    return 0;
}

namespace morvane {

void setInstanceDefaults(int engineId, AME_INST* inst) {
    inst->size = kAmeInstSize;
    inst->engineId = engineId;
    inst->width = 0;
    inst->height = 0;
    inst->param1 = 50;
    inst->param2 = 50;
    inst->posX = 50;
    inst->posY = 50;
    const int32_t rect[4] = {0, 0, 100, 100};
    std::memcpy(inst->rect, rect, sizeof rect);
    std::memset(inst->color, 0, sizeof inst->color);
    inst->changeBits = -1;
    inst->paramMask = 0;
    inst->stateIndex = 0;
}

}  // namespace morvane

int InitFilterAInst(int engineId, AME_INST* inst) {
    if (inst == nullptr) return AME_E_INSTANCE;
    morvane::setInstanceDefaults(engineId, inst);
    inst->floatParam[0] = 50.0f;
    inst->floatParam[1] = 50.0f;
    inst->mode = 0;
    inst->angle = 0.0;
    const int32_t cornerX[4] = {0, 0, 100, 100};
    const int32_t cornerY[4] = {0, 100, 100, 0};
    std::memcpy(inst->cornerX, cornerX, sizeof cornerX);
    std::memcpy(inst->cornerY, cornerY, sizeof cornerY);
    bool known = false;
    inst->paramMask = filterMask(engineId, &known);
    if (engineId == 63) inst->param2 = 30;
    return known ? AME_OK : AME_E_UNHANDLED;
}

int CheckAImage(AME_IMAGE* image) {
    if (image == nullptr || image->size != kAmeImageSize || image->bits == nullptr ||
        image->dataSize < 1 || image->width < 1 || image->height < 1 || image->stride < 1 ||
        image->bitCount != 32)
        return AME_E_IMAGE;
    // Rows must hold their pixels and the data all rows.
    if (static_cast<int64_t>(image->stride) < static_cast<int64_t>(image->width) * 4 ||
        static_cast<int64_t>(image->dataSize) < static_cast<int64_t>(image->stride) * image->height)
        return AME_E_IMAGE;
    return AME_OK;
}

void* GetInstTemp(AME_INST* inst, int size) { return growBuffer(&inst->tempBuf, size, nullptr); }

void* GetInstImg(AME_INST* inst, int size) { return growBuffer(&inst->imgBuf, size, nullptr); }

void* GetInstMem(AME_INST* inst, int size, int bits) {
    bool regrown = false;
    void* p = growBuffer(&inst->memBuf, size, &regrown);
    // New memory has lost its contents, so the bits tell the caller what to rebuild. A failed
    // request raises none; the buffer is then empty, and the next successful allocation raises
    // them.
    if (regrown) inst->changeBits |= bits;
    return p;
}

void FreeABuffer(AME_BUFFER* buf) {
    if (buf == nullptr || buf->pointer == nullptr) return;
    std::free(buf->pointer);
    // Pointer and capacity are cleared together; a capacity left standing would make growBuffer
    // hand out the old pointer instead of allocating.
    buf->pointer = nullptr;
    buf->capacity = 0;
}

// Overwrites the pointer without freeing it, so the buffer must be empty or its block is lost.
void* MallocABuffer(AME_BUFFER* buf, int size) {
    buf->pointer = engineMalloc(size);
    buf->capacity = buf->pointer != nullptr ? size : 0;
    return buf->pointer;
}

// Unlike the grow-only getters, this replaces the block even when it is large enough.
void* ReMallocABuffer(AME_BUFFER* buf, int size) {
    FreeABuffer(buf);
    return MallocABuffer(buf, size);
}

// With lo above hi the lower bound is tested first: for lo 10 and hi 5, 3 gives 10 and 12 gives 5.
int limit_min_max(int v, int lo, int hi) {
    if (v < lo) return lo;
    if (v < hi) return v;
    return hi;
}

// A NaN fails both comparisons and comes back unchanged.
float limit_float_min_max(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (hi < v) return hi;
    return v;
}

namespace morvane {

void failEngineAllocationsForTests(int n) { g_failAllocations = n; }

void resetEngineTablesForTests() {
    InitColorTable();  // so that no later instance reseeds from the clock
    seedRandom(0x6d6f7276u);
    fillRandomTable();
    // Cancels failures a test asked for but did not use up.
    g_failAllocations = 0;
}

}  // namespace morvane

extern "C" {

// The tables are filled even when the call is then refused. The id is checked before out, so a bad
// id with a null out answers AME_E_RANGE; on any failure *out is not written.
MORVANE_EXPORT int CreateAmEffect(void** out, int engineId) {
    InitColorTable();  // once per process, guarded; later calls return at once
    if (!morvane::isEngineId(engineId)) return AME_E_RANGE;
    if (out == nullptr) return AME_E_UNHANDLED;
    auto* inst = static_cast<AME_INST*>(engineMalloc(static_cast<int>(sizeof(AME_INST))));
    if (inst == nullptr) return AME_E_UNHANDLED;
    // Gives the buffers null pointers and capacity 0, which growBuffer and ReleaseAmEffect rely on
    // and the filter initialiser does not set.
    std::memset(inst, 0, sizeof *inst);
    // Set here as well, so the record is valid even if its family has no initialiser.
    inst->size = kAmeInstSize;
    inst->engineId = engineId;
    // The initialiser's answer is not needed: an id it does not know still runs, and its
    // routine decides what a frame gives.
    if (morvane::isFilterId(engineId)) {
        InitFilterAInst(engineId, inst);
    } else {
        // isEngineId has passed and filters are handled above, so an id that is not a warp must be
        // a merge.
        const morvane::EngineFamily family =
            morvane::isWarpId(engineId) ? morvane::warpFamily() : morvane::mergeFamily();
        if (family.init != nullptr) family.init(engineId, inst);
    }
    *out = inst;
    return AME_OK;
}

MORVANE_EXPORT int SetAmEffect(AME_INST* inst, int flag, const void* value) {
    if (!validInstance(inst)) return AME_E_INSTANCE;
    if (value == nullptr) return AME_E_PARAM;
    if ((flag & inst->paramMask) != flag || !singleFlag(flag)) return AME_E_PARAM;
    switch (flag) {
        case AME_PARAM1:
            if (storeInts(&inst->param1, value, 1)) inst->changeBits |= AME_CHANGE_PARAM1;
            break;
        case AME_PARAM2:
            if (storeInts(&inst->param2, value, 1)) inst->changeBits |= AME_CHANGE_PARAM2;
            break;
        case AME_POSITION: {
            int32_t v[2];
            std::memcpy(v, value, sizeof v);
            if (v[0] != inst->posX || v[1] != inst->posY) {
                inst->posX = v[0];
                inst->posY = v[1];
                inst->changeBits |= AME_CHANGE_POSITION;
            }
            break;
        }
        case AME_RECT:
            if (storeInts(inst->rect, value, 4)) inst->changeBits |= AME_CHANGE_RECT;
            break;
        // Colour and mode are stored without a change bit, so changeBits does not show that they
        // were set.
        case AME_COLOR:
            std::memcpy(inst->color, value, sizeof inst->color);
            break;
        case AME_MODE:
            std::memcpy(&inst->mode, value, sizeof inst->mode);
            break;
        case AME_FLOATPARAM: {
            float v[2];
            std::memcpy(v, value, sizeof v);
            // Compared as floats: a NaN always counts as a change.
            if (!(v[0] == inst->floatParam[0] && v[1] == inst->floatParam[1])) {
                inst->floatParam[0] = v[0];
                inst->floatParam[1] = v[1];
                inst->changeBits |= AME_CHANGE_FLOATPARAM;
            }
            break;
        }
    }
    return AME_OK;
}

MORVANE_EXPORT int GetAmEffect(AME_INST* inst, int flag, void* out) {
    if (!validInstance(inst)) return AME_E_INSTANCE;
    if (out == nullptr || (flag & inst->paramMask) != flag || !singleFlag(flag)) return AME_E_PARAM;
    switch (flag) {
        case AME_PARAM1:
            std::memcpy(out, &inst->param1, 4);
            break;
        case AME_PARAM2:
            std::memcpy(out, &inst->param2, 4);
            break;
        case AME_POSITION: {
            const int32_t v[2] = {inst->posX, inst->posY};
            std::memcpy(out, v, sizeof v);
            break;
        }
        case AME_RECT:
            std::memcpy(out, inst->rect, sizeof inst->rect);
            break;
        case AME_COLOR:
            std::memcpy(out, inst->color, sizeof inst->color);
            break;
        case AME_FLOATPARAM:
            std::memcpy(out, inst->floatParam, sizeof inst->floatParam);
            break;
        default:
            return AME_E_PARAM;  // mode is settable only
    }
    return AME_OK;
}

// Only frame is checked here; second goes to the warp or merge hook as given, and filters do not
// receive it.
MORVANE_EXPORT int ExcuteAmEffect(AME_INST* inst, AME_IMAGE* frame, AME_IMAGE* second) {
    if (!validInstance(inst)) return AME_E_INSTANCE;
    if (CheckAImage(frame) != AME_OK) return AME_E_IMAGE;
    // A new filter instance holds 0 by 0 and a checked frame is at least 1 by 1, so its first
    // frame always counts as a size change.
    if (frame->width != inst->width || frame->height != inst->height) {
        inst->width = frame->width;
        inst->height = frame->height;
        inst->changeBits |= AME_CHANGE_SIZE;
    }
    const int id = inst->engineId;
    if (morvane::isFilterId(id)) return DoFilterEffect(frame, inst);
    morvane::EngineFamily family{};
    if (morvane::isWarpId(id)) {
        family = morvane::warpFamily();
    } else if (morvane::isMergeId(id)) {
        family = morvane::mergeFamily();
    } else {
        return AME_E_UNHANDLED;
    }
    // By now the new size and its change bit are already recorded, even though the frame is not
    // processed.
    if (family.dispatch == nullptr) return AME_E_UNHANDLED;
    return family.dispatch(frame, second, inst);
}

MORVANE_EXPORT int ReleaseAmEffect(AME_INST* inst) {
    if (inst == nullptr) return AME_E_UNHANDLED;
    if (inst->size != kAmeInstSize) return AME_E_INSTANCE;
    // The buffers go first because their pointers live inside the record.
    FreeABuffer(&inst->imgBuf);
    FreeABuffer(&inst->memBuf);
    FreeABuffer(&inst->tempBuf);
    std::free(inst);
    return AME_OK;
}

MORVANE_EXPORT int CheckAmEffect(AME_INST* inst, int engineId) {
    if (!validInstance(inst)) return AME_E_INSTANCE;
    return inst->engineId == engineId ? AME_OK : AME_E_UNHANDLED;
}

MORVANE_EXPORT int CheckSupportParam(AME_INST* inst, int flag) {
    // A record that is not an instance is refused before its mask is read.
    if (!validInstance(inst)) return AME_E_RANGE;
    // One shared bit is enough here: with mask 35, flag 6 answers AME_OK through bit 2, though
    // SetAmEffect refuses it as a combination.
    return (flag & inst->paramMask) != 0 ? AME_OK : AME_E_PARAM;
}

// Both records must carry the same id, and only warps can copy state; the family hook does the
// copying and its status is returned unchanged.
MORVANE_EXPORT int CopyEffect(AME_INST* src, AME_INST* dst, int width, int height) {
    if (src == nullptr || dst == nullptr) return AME_E_INSTANCE;
    if (src->size != kAmeInstSize || dst->size != kAmeInstSize) return AME_E_INSTANCE;
    if (src->engineId != dst->engineId) return AME_E_RANGE;
    if (width < 1 || height < 1) return AME_E_PARAM;
    if (!morvane::isWarpId(src->engineId)) return AME_E_UNHANDLED;
    const morvane::EngineFamily family = morvane::warpFamily();
    if (family.copyState == nullptr) return AME_E_UNHANDLED;
    return family.copyState(src, dst, width, height);
}

}  // extern "C"
