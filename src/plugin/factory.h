// The effect factory: a table from effect id to the function that creates its object,
// gathered from every effect folder's registration (plugin/registry.h).
#ifndef MORVANE_PLUGIN_FACTORY_H
#define MORVANE_PLUGIN_FACTORY_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/registry.h"
#include "morvane/plugin.h"

namespace morvane {

constexpr uint32_t kFactoryFail = MORVANE_E_FAIL;
constexpr int kMaxEffectId = 1390;

// The row groups of every folder, in search order.
const std::vector<FactoryRows>& factoryGroups();

// Row of an id across all groups, or null.
const FactoryRow* findFactoryRow(int id);
// Every id that has a row, in ascending order, written to ids (capacity kMaxEffectId);
// returns how many.
std::size_t listFactoryIds(int* ids, std::size_t capacity);

// The factory's logic over a given set of groups: validates out, id and size, creates the
// object and stores it. Never throws.
uint32_t createEffect(const FactoryRows* groups, std::size_t groupCount, int id, int width,
                      int height, void** out);

}  // namespace morvane

#endif
