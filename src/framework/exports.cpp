// The five functions hosts call by name.
#include <cwchar>

#include "framework/catalogue.h"
#include "framework/factory.h"

using namespace morvane;

extern "C" {

MORVANE_EXPORT int GetEffectsCounts(void) { return kCatalogueSize; }

MORVANE_EXPORT const _tagEffectPluginsInfo* GetEffectPluginsInfo(int index) {
    // One unsigned comparison also refuses every negative index.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(kCatalogueSize)) return nullptr;
    return &g_arEffectPluginsInfo[static_cast<std::size_t>(index)];
}

MORVANE_EXPORT int GetEffectPixFormat(void) { return 0; }

MORVANE_EXPORT int SetMergeImagePath(const wchar_t* dir) {
    wmemset(g_szMergeImagePath, L'\0', kPictureFolderCapacity);
    if (dir == nullptr) return 0;
    // The folder, two separators, "Merge" and the NUL must fit: at most 1016 characters.
    // A longer folder is refused and the folder stays empty.
    const std::size_t sepLen = wcslen(g_szChar);
    const std::size_t limit = kPictureFolderCapacity - 1 - 2 * sepLen - 5;
    const std::size_t len = wcsnlen(dir, limit + 1);
    if (len > limit) return 0;
    wcscpy(g_szMergeImagePath, dir);
    wcscat(g_szMergeImagePath, g_szChar);
    wcscat(g_szMergeImagePath, L"Merge");
    wcscat(g_szMergeImagePath, g_szChar);
    return 1;
}

MORVANE_EXPORT uint32_t FindEffectByID(int id, int width, int height, void** out) {
    const auto groups = factoryGroups();
    return createEffect(groups.data(), groups.size(), id, width, height, out);
}

}  // extern "C"
