// The process-wide picture folder that picture-based effects load from: empty until the
// host names one through SetMergeImagePath, else the host's folder followed by "/Merge/".
#ifndef MORVANE_FRAMEWORK_PICTURE_FOLDER_H
#define MORVANE_FRAMEWORK_PICTURE_FOLDER_H

#include <string>

namespace morvane {

// 1024 characters with the terminating NUL.
constexpr int kPictureFolderCapacity = 1024;
extern wchar_t g_szMergeImagePath[kPictureFolderCapacity];
extern const wchar_t* g_szChar;  // the path separator, "/"

// Names the folder (the host's SetMergeImagePath): returns 1, or 0 with the folder emptied
// when dir is null or longer than 1016 characters (the folder, two separators, "Merge" and
// the NUL must fit).
int setPictureFolder(const wchar_t* dir);

// Path of a picture: the picture folder followed directly by the file name.
std::wstring picturePath(const wchar_t* fileName);

void resetPictureFolderForTests();

}  // namespace morvane

#endif
