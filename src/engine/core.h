// Engine core for the routines of every family: process tables, clamps, grow-only work
// buffers, the defaults every initialiser starts from, the filter initialiser and the family
// hooks.
//
// How a family adds routines (no change to the core is needed):
// - Filters (ids 1..97): the dispatcher (filters/dispatch.cpp) already knows every id's
//   presets, copy flag and result rule. A routine is attached by a row {id, routine} in
//   one of the groups of filters/dispatch.h (files filters/rows_*.cpp); an id without a row
//   returns -1 with the frame untouched.
// - Warps (1025..1043) and merges (2049..2206): warps/rows.cpp and merges/rows.cpp return
//   the family's EngineFamily hooks (initialiser, dispatcher, state copy). A null hook
//   behaves as an unknown id: the initialiser answers -1 (the instance keeps its zeroed
//   fields) and a frame returns -1 untouched.
//
// Functions here keep the names and types of the engine's own interface. The table set-up,
// frame check and buffer functions are exported under their C++ (type-decorated) names.
#ifndef MORVANE_ENGINE_CORE_H
#define MORVANE_ENGINE_CORE_H

#include <cstddef>
#include <cstdint>

#include "morvane/engine.h"

// Status codes.
enum {
    AME_OK = 0,
    AME_E_UNHANDLED = -1,
    AME_E_RANGE = -2,
    AME_E_IMAGE = -3,
    AME_E_PARAM = -4,
    AME_E_INSTANCE = -5,
    AME_E_MEMORY = -6
};

constexpr int32_t kAmeInstSize = 176;
constexpr int32_t kAmeImageSize = 32;

// Process tables. _color_table_byte is 256 zeros, 0..255, 256 times 255, constant from
// load; clip_byte points at its entry 256, so clip_byte[i] is i clamped to 0..255 for i in
// -256..511. _color_table_rand holds 1024 random bytes, filled on the first CreateAmEffect
// (or InitColorTable); rand_byte points at it. _table_init is 1 once it is filled.
extern const uint8_t _color_table_byte[768];
extern const uint8_t* const clip_byte;
extern uint8_t _color_table_rand[1024];
extern const uint8_t* const rand_byte;
extern int _table_init;

MORVANE_EXPORT int InitColorTable();
MORVANE_EXPORT int InitFilterAInst(int engineId, AME_INST* inst);
MORVANE_EXPORT int CheckAImage(AME_IMAGE* image);

// Grow-only buffers: a request no larger than the capacity returns the same memory with
// its contents; a larger one frees it and allocates anew (contents undefined). A failed
// allocation leaves the buffer empty (capacity 0) and returns null; callers answer -6.
MORVANE_EXPORT void* GetInstTemp(AME_INST* inst, int size);
MORVANE_EXPORT void* GetInstImg(AME_INST* inst, int size);
// The same for the work memory; when it regrows, bits are ORed into changeBits.
MORVANE_EXPORT void* GetInstMem(AME_INST* inst, int size, int bits);

MORVANE_EXPORT void FreeABuffer(AME_BUFFER* buf);
MORVANE_EXPORT void* MallocABuffer(AME_BUFFER* buf, int size);
MORVANE_EXPORT void* ReMallocABuffer(AME_BUFFER* buf, int size);

MORVANE_EXPORT int limit_min_max(int v, int lo, int hi);
MORVANE_EXPORT float limit_float_min_max(float v, float lo, float hi);

namespace morvane {

// Right shift rounding toward minus infinity, also for negative v (what the engine's
// integer formulas expect), written without implementation-defined behaviour.
constexpr int asr(int v, int n) { return v >= 0 ? v >> n : ~(~v >> n); }

// The fields every family's initialiser starts from: the record's size and id, no frame
// size yet, values and position at 50, the whole picture as the rectangle (0, 0, 100, 100),
// a zero colour, every change bit set, no parameter mask and the first state. Each
// initialiser then sets only what its family or id does differently.
void setInstanceDefaults(int engineId, AME_INST* inst);

// Hooks of an engine family other than the filters. A null member answers like an unknown
// id (-1).
struct EngineFamily {
    int (*init)(int engineId, AME_INST* inst);
    int (*dispatch)(AME_IMAGE* frame, AME_IMAGE* second, AME_INST* inst);
    int (*copyState)(AME_INST* src, AME_INST* dst, int width, int height);
};

// Defined in warps/rows.cpp and merges/rows.cpp.
EngineFamily warpFamily();
EngineFamily mergeFamily();

constexpr int kFilterFirst = 1, kFilterLast = 97;
constexpr int kWarpFirst = 1025, kWarpLast = 1043;
constexpr int kMergeFirst = 2049, kMergeLast = 2206;

constexpr bool isFilterId(int id) { return id >= kFilterFirst && id <= kFilterLast; }
constexpr bool isWarpId(int id) { return id >= kWarpFirst && id <= kWarpLast; }
constexpr bool isMergeId(int id) { return id >= kMergeFirst && id <= kMergeLast; }
constexpr bool isEngineId(int id) { return isFilterId(id) || isWarpId(id) || isMergeId(id); }

// Test support: the next n engine allocations (instances and work buffers) fail.
void failEngineAllocationsForTests(int n);
// Refills the random table from a fixed seed, as if the process had drawn it.
void resetEngineTablesForTests();

}  // namespace morvane

#endif
