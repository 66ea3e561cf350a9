// The merge family's dispatcher (ids 2049..2206) and its routine rows.
//
// The dispatcher knows, for every merge id, whether its routine reads copies of the frame
// and whether the routine's status is returned. Routines are attached by rows {id, routine}
// grouped by file: each rows_*.cpp below returns its group (an empty group until its
// routines exist). A family of routines is added by filling the rows of its own group; an
// id without a row returns -1 with the frame untouched.
//
// The picture is checked before any row is looked up: every id but 2049 (the flat colour)
// returns -3 for a missing or unfitting picture, gaps included.
#ifndef MORVANE_ENGINE_MERGES_DISPATCH_H
#define MORVANE_ENGINE_MERGES_DISPATCH_H

#include <array>
#include <cstddef>

#include "engine/core.h"

namespace morvane {

// A merge routine: works in place on frame, reading picture at the same pixel positions.
using MergeRoutine = int (*)(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);

struct MergeRow {
    int id;
    MergeRoutine routine;
};

struct MergeRows {
    const MergeRow* rows;
    std::size_t count;
};

// One group per file.
// rows_blend.cpp: blend modes and picture looks of the family itself, ids 2050..2192,
// 2199, 2200, 2202, 2206.
MergeRows mergeBlendRows();
// Defined by the looks layer (src/looks/engine_merge_rows.cpp): the looks reached from merge
// ids, 2193..2198 and 2203..2205.
MergeRows mergeLooksRows();
// rows_focus.cpp: focus colour, id 2201 (its routine takes the point from mergeFocusPoint).
MergeRows mergeFocusRows();

constexpr std::size_t kMergeGroupCount = 3;
std::array<MergeRows, kMergeGroupCount> mergeGroups();

// What the dispatcher does around an id's routine.
struct MergeEntry {
    bool copy;          // the frame is copied into tempBuf and imgBuf first
    bool returnResult;  // the routine's status is returned (else 0)
};

// The dispatcher's entry for a merge id (outside 2049..2206: no copy, no result).
MergeEntry mergeEntry(int id);
// The row attached to a merge id across all groups, or null.
const MergeRow* findMergeRow(int id);

// The focus point of id 2201: posX and posY in percent of the frame's width and height,
// truncated toward zero (computed in 64 bits and saturated to the int range).
struct MergePoint {
    int x, y;
};
MergePoint mergeFocusPoint(const AME_IMAGE* frame, const AME_INST* inst);

}  // namespace morvane

#endif
