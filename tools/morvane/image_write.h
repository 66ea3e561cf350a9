// Writing BGRA pictures to files: PNG, or JPEG when the name ends in .jpg or .jpeg.
//
// What was at the path is never lost to a failed write. A regular file (or a new one) is
// written to a temporary file in the same folder, flushed to the disk and renamed over the
// path only when complete; on a failure the temporary file is removed and the path keeps
// what it held, byte for byte. Anything else (a device such as /dev/null, a pipe, a path
// under /dev or /proc) is written in place and never removed.
#ifndef MORVANE_TOOLS_IMAGE_WRITE_H
#define MORVANE_TOOLS_IMAGE_WRITE_H

#include <cstdio>
#include <functional>
#include <string>

namespace morvane {

// Writes width x height BGRA pixels (rows of width * 4 bytes) to path; JPEG drops alpha.
// False when the file cannot be written, with errno saying why.
bool writePicture(const std::string& path, const unsigned char* bgra, int width, int height);

// Writes a file as above through write(file), which returns false on a failure.
bool writeFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& write);

}  // namespace morvane

#endif
