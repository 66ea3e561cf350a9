// Writing BGRA pictures to files: PNG, or JPEG when the name ends in .jpg or .jpeg.
#ifndef MORVANE_TOOLS_IMAGE_WRITE_H
#define MORVANE_TOOLS_IMAGE_WRITE_H

#include <string>

namespace morvane {

// Writes width x height BGRA pixels (rows of width * 4 bytes) to path; JPEG drops alpha.
// False when the file cannot be written.
bool writePicture(const std::string& path, const unsigned char* bgra, int width, int height);

}  // namespace morvane

#endif
