// The built-in test picture: a deterministic landscape scene drawn by code, used by the
// command-line host when no input picture is given.
#ifndef MORVANE_TOOLS_DEFAULT_PICTURE_H
#define MORVANE_TOOLS_DEFAULT_PICTURE_H

#include <vector>

namespace morvane {

constexpr int kDefaultPictureWidth = 1280;
constexpr int kDefaultPictureHeight = 720;

// BGRA pixels (alpha 255) of the scene at width x height: a sky gradient, a sun with a
// halo, two ranges of hills, colour bars, a row of skin-tone patches, a grey ramp and a
// block of fine detail (a zone plate, one-pixel lines and a checkerboard).
std::vector<unsigned char> drawDefaultPicture(int width = kDefaultPictureWidth,
                                              int height = kDefaultPictureHeight);

}  // namespace morvane

#endif
