// The effect catalogue the host reads, and the process-wide picture folder.
#ifndef MORVANE_FRAMEWORK_CATALOGUE_H
#define MORVANE_FRAMEWORK_CATALOGUE_H

#include <array>
#include <string>

#include "morvane/plugin.h"

namespace morvane {

constexpr int kCatalogueSize = 243;

// The catalogue records in record order (record order is not id order). Constant data.
extern const std::array<_tagEffectPluginsInfo, kCatalogueSize> g_arEffectPluginsInfo;

// Catalogue record of an effect id, or null for an id without a record.
const _tagEffectPluginsInfo* findCatalogueRecord(int effectId);

// The picture folder: empty until the host names one, else the host's folder followed by
// "/Merge/". 1024 characters with the terminating NUL.
constexpr int kPictureFolderCapacity = 1024;
extern wchar_t g_szMergeImagePath[kPictureFolderCapacity];
extern const wchar_t* g_szChar;  // the path separator, "/"

// Path of a picture: the picture folder followed directly by the file name.
std::wstring picturePath(const wchar_t* fileName);

}  // namespace morvane

#endif
