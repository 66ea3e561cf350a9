// Reading picture files: PNG and JPEG, recognised by their signature bytes, decoded into
// straight BGRA (B, G, R, A bytes, rows of width * 4 bytes, row 0 first).
//
// A picture file is outside input: each side is capped at kMaxPictureSide before anything is
// allocated, and decoder errors, truncated files and corrupt data all give a failed read.
// This file has no dependency on the rest of the library, so the command-line host compiles
// it into its own picture reader.
#ifndef MORVANE_FRAMEWORK_PICTURE_CODEC_H
#define MORVANE_FRAMEWORK_PICTURE_CODEC_H

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace morvane {

constexpr int kMaxPictureSide = 16384;

struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};
using PixelBuffer = std::unique_ptr<unsigned char[], FreeDeleter>;

struct DecodedPicture {
    int width = 0;
    int height = 0;
    PixelBuffer pixels;  // width * height * 4 bytes of BGRA
};

// Reads the PNG or JPEG file at a UTF-8 path. On failure returns false and leaves out empty
// (0 x 0, no pixels). JPEG pictures have alpha 255; PNG alpha (or a transparent colour) is
// kept as straight alpha; 16-bit samples are scaled to 8 bits with rounding.
bool decodePictureFile(const char* utf8Path, DecodedPicture& out);

// Why a read failed, for a message to a user.
enum class PictureReadStatus {
    ok,
    notFound,     // no file at the path
    cannotOpen,   // the file cannot be opened, or is a pipe (ESPIPE): PictureReadResult::error
    isFolder,     // the path names a folder
    notPicture,   // neither PNG nor JPEG (or empty)
    damaged,      // a PNG or JPEG that is truncated or corrupt
    tooLarge,     // a side above kMaxPictureSide (the declared size is in the result)
    unsupported,  // a kind this reader does not convert: a CMYK or YCCK JPEG
    outOfMemory,
};

struct PictureReadResult {
    PictureReadStatus status = PictureReadStatus::ok;
    int error = 0;                   // errno of cannotOpen
    uint32_t width = 0, height = 0;  // declared size of tooLarge
};

// decodePictureFile with the cause of a failure; out is filled the same way.
PictureReadResult readPictureFile(const char* utf8Path, DecodedPicture& out);

}  // namespace morvane

#endif
