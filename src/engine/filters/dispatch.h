// The filter family's dispatcher (ids 1..97) and its routine rows.
//
// The dispatcher holds, for every filter id, the presets it writes, whether the routine
// reads copies of the frame and whether the routine's status is returned. Routines are
// attached by rows {id, routine} grouped by file: each rows_*.cpp below returns its group
// (an empty group until its routines exist). A family adds its routines by filling the rows
// of its own group; an id without a row returns -1 after the copies (if any) were made and
// leaves the frame untouched.
#ifndef MORVANE_ENGINE_FILTERS_DISPATCH_H
#define MORVANE_ENGINE_FILTERS_DISPATCH_H

#include <array>
#include <cstddef>

#include "engine/core.h"

// Runs the filter of inst->engineId in place on a frame validated by ExcuteAmEffect.
int DoFilterEffect(AME_IMAGE* img, AME_INST* inst);

namespace morvane {

using FilterRoutine = int (*)(AME_IMAGE* img, AME_INST* inst);

struct FilterRow {
    int id;
    FilterRoutine routine;
    // For ids whose status the dispatcher otherwise replaces by 0: still pass a -6 (work
    // memory not had) on, so that a failure is not reported as success.
    bool passMemoryFailure = false;
};

struct FilterRows {
    const FilterRow* rows;
    std::size_t count;
};

// One group per file.
// rows_pixelmaps.cpp: per-pixel and per-row maps, ids 1..43, 57..59, 64.
FilterRows filterPixelMapRows();
// rows_retro.cpp: retro filters and curve sets, ids 44..56, 65, 74, 75, 80, 81.
FilterRows filterRetroRows();
// rows_animated.cpp: animated filters, ids 60, 61, 62, 96.
FilterRows filterAnimatedRows();
// rows_sketch.cpp: decolouring, sketch, kaleidoscope and vignette, ids 63, 66, 83..85, 95, 97.
FilterRows filterSketchRows();
// Defined by the looks layer (src/looks/engine_filter_rows.cpp): the photo looks reached
// from filter ids, 67..69, 71..73, 76..79, 82, 86..94.
FilterRows filterLooksRows();

constexpr std::size_t kFilterGroupCount = 5;
std::array<FilterRows, kFilterGroupCount> filterGroups();

// What the dispatcher does for an id besides running its routine.
enum class FilterPreset { None, SubMode, Param1, Color, Corners };

struct FilterEntry {
    bool copy;          // the routine reads copies of the frame in imgBuf and tempBuf
    bool returnResult;  // the routine's status is returned (else 0)
    FilterPreset preset;
    int presetValue;        // subMode or param1
    unsigned char b, g, r;  // tint of the colour presets
};

// The dispatcher's entry for a filter id (ids outside 1..97 give a entry of no routine).
FilterEntry filterEntry(int id);
// The row attached to a filter id across all groups, or null.
const FilterRow* findFilterRow(int id);

}  // namespace morvane

#endif
