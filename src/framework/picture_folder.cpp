#include "framework/picture_folder.h"

#include <cwchar>

namespace morvane {

wchar_t g_szMergeImagePath[kPictureFolderCapacity] = {};
const wchar_t* g_szChar = L"/";

int setPictureFolder(const wchar_t* dir) {
    wmemset(g_szMergeImagePath, L'\0', kPictureFolderCapacity);
    if (dir == nullptr) return 0;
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

std::wstring picturePath(const wchar_t* fileName) {
    std::wstring path(g_szMergeImagePath);
    if (fileName != nullptr) path += fileName;
    return path;
}

void resetPictureFolderForTests() { wmemset(g_szMergeImagePath, L'\0', kPictureFolderCapacity); }

}  // namespace morvane
