// The effect catalogue the host reads.
#ifndef MORVANE_PLUGIN_CATALOGUE_H
#define MORVANE_PLUGIN_CATALOGUE_H

#include <array>

#include "morvane/plugin.h"

namespace morvane {

constexpr int kCatalogueSize = 243;

// The catalogue records in record order (record order is not id order). Constant data.
extern const std::array<_tagEffectPluginsInfo, kCatalogueSize> g_arEffectPluginsInfo;

// Catalogue record of an effect id, or null for an id without a record.
const _tagEffectPluginsInfo* findCatalogueRecord(int effectId);

}  // namespace morvane

#endif
