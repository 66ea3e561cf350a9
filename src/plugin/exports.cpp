// The five functions hosts call by name.
#include "framework/picture_folder.h"
#include "plugin/catalogue.h"
#include "plugin/factory.h"

using namespace morvane;

extern "C" {

MORVANE_EXPORT int GetEffectsCounts(void) { return kCatalogueSize; }

MORVANE_EXPORT const _tagEffectPluginsInfo* GetEffectPluginsInfo(int index) {
    // One unsigned comparison also refuses every negative index.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(kCatalogueSize)) return nullptr;
    return &g_arEffectPluginsInfo[static_cast<std::size_t>(index)];
}

MORVANE_EXPORT int GetEffectPixFormat(void) { return 0; }

MORVANE_EXPORT int SetMergeImagePath(const wchar_t* dir) { return setPictureFolder(dir); }

MORVANE_EXPORT uint32_t FindEffectByID(int id, int width, int height, void** out) {
    const std::vector<FactoryRows>& groups = factoryGroups();
    return createEffect(groups.data(), groups.size(), id, width, height, out);
}

}  // extern "C"
