// The picture folder of the command-line host: where the library's picture set is found,
// and which pictures an effect would miss there, so a user is told instead of getting the
// frame back without them.
#ifndef MORVANE_TOOLS_PICTURE_FOLDER_H
#define MORVANE_TOOLS_PICTURE_FOLDER_H

#include <string>
#include <vector>

namespace morvane {

// The folder holding Merge/ that picture-based effects read when --pictures is not given:
// the installed set beside the program (MORVANE_RELATIVE_PICTURES from the program's own
// folder, so an installed tree may be moved), else the build tree's, else the install
// prefix's. When none exists, the first of them, so that messages name where the set
// belongs.
std::string defaultPictureFolder();

// The picture folder as the library reads it: dir/Merge.
std::string mergeFolderOf(const std::string& dir);

bool isFolder(const std::string& path);

// The picture files that effect id loads at width x height and mergeFolder lacks (none for
// an effect that loads no picture).
std::vector<std::string> missingPictures(const std::string& mergeFolder, int id, int width,
                                         int height);

// "a.png, b.png", with at most a few names and the count of the rest.
std::string listNames(const std::vector<std::string>& names);

}  // namespace morvane

#endif
