// The effect factory: a table from effect id to the function that creates its object.
#ifndef MORVANE_FRAMEWORK_FACTORY_H
#define MORVANE_FRAMEWORK_FACTORY_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "morvane/plugin.h"

namespace morvane {

constexpr uint32_t kFactoryFail = MORVANE_E_FAIL;
constexpr int kMaxEffectId = 1390;

// Creates the object of one id at width x height, with the id's set-up call done. May throw
// (allocation); the factory catches.
using EffectCreator = CBaseFilterProc* (*)(int id, int width, int height);

struct FactoryRow {
    int id;
    EffectCreator create;
};

// A group of rows, one group per effect folder.
struct FactoryRows {
    const FactoryRow* rows;
    std::size_t count;
};

// Rows of each effect folder; a folder without classes yet returns an empty group.
FactoryRows engineEffectRows();
FactoryRows colorEffectRows();
FactoryRows geometryEffectRows();
FactoryRows timeEffectRows();
FactoryRows overlayEffectRows();
// The picture merges (src/effects/engine/merge_rows.cpp).
FactoryRows pictureMergeEffectRows();
FactoryRows edgeEffectRows();  // edge, relief and posterise effects (color folder)

constexpr std::size_t kFactoryGroupCount = 7;
// The groups of every effect folder.
std::array<FactoryRows, kFactoryGroupCount> factoryGroups();

// Row of an id across all groups, or null.
const FactoryRow* findFactoryRow(int id);
// Every id that has a row, in ascending order, written to ids (capacity kMaxEffectId);
// returns how many.
std::size_t listFactoryIds(int* ids, std::size_t capacity);

// The factory's logic over a given set of groups: validates out, id and size, creates the
// object and stores it. Never throws.
uint32_t createEffect(const FactoryRows* groups, std::size_t groupCount, int id, int width,
                      int height, void** out);

// Whether a frame of width x height is one the library accepts: both sides at least 1 and
// width * height * 4 within INT32_MAX.
bool isAcceptedFrameSize(int width, int height);

// Creator for a class constructed from (width, height) with no set-up call.
template <class T>
CBaseFilterProc* createPlain(int, int width, int height) {
    return new T(width, height);
}

// Creator for a class whose set-up call takes the id: setup(object, id) runs after
// construction; the object is freed if it throws.
template <class T, void (*Setup)(T&, int)>
CBaseFilterProc* createWithSetup(int id, int width, int height) {
    std::unique_ptr<T> object(new T(width, height));
    Setup(*object, id);
    return object.release();
}

}  // namespace morvane

#endif
