#include "image_write.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace morvane {
namespace {

// Both encoders report errors by longjmp; as in the reader, the function that calls setjmp
// holds only a pointer to a plain record and the work is done one call further down.

struct PngWriter {
    std::FILE* file;
    const unsigned char* pixels;
    int width, height;
    png_structp png;
    png_infop info;
};

// libpng requires that an error handler never returns, so this one jumps to the setjmp in
// writePng.
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

void writePngRows(PngWriter* w) {
    png_init_io(w->png, w->file);
    png_set_IHDR(w->png, w->info, static_cast<png_uint_32>(w->width),
                 static_cast<png_uint_32>(w->height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(w->png, 3);  // a gallery writes hundreds: favour speed
    png_write_info(w->png, w->info);
    // The header declares RGBA while the rows in memory are BGRA, so libpng swaps red and blue as
    // it writes. It has to be set before the first row.
    png_set_bgr(w->png);
    const std::size_t rowBytes = static_cast<std::size_t>(w->width) * 4;
    for (int y = 0; y < w->height; ++y)
        png_write_row(w->png, const_cast<unsigned char*>(w->pixels) + rowBytes * y);
    png_write_end(w->png, nullptr);
}

bool writePng(PngWriter* w) {
    w->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (w->png == nullptr) return false;
    w->info = png_create_info_struct(w->png);
    if (w->info == nullptr || setjmp(png_jmpbuf(w->png))) {
        png_destroy_write_struct(&w->png, &w->info);
        return false;
    }
    writePngRows(w);
    png_destroy_write_struct(&w->png, &w->info);
    return true;
}

struct JpegWriter {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    std::FILE* file;
    const unsigned char* pixels;
    int width, height;
    bool created;
};

void jpegError(j_common_ptr c) { std::longjmp(static_cast<JpegWriter*>(c->client_data)->jump, 1); }
void jpegMessage(j_common_ptr) {}

void writeJpegRows(JpegWriter* w) {
    jpeg_compress_struct* c = &w->cinfo;
    jpeg_create_compress(c);
    // Tells writeJpeg whether an error left an encoder that needs destroying.
    w->created = true;
    jpeg_stdio_dest(c, w->file);
    c->image_width = static_cast<JDIMENSION>(w->width);
    c->image_height = static_cast<JDIMENSION>(w->height);
    c->input_components = 4;
    c->in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(c);
    jpeg_set_quality(c, 92, TRUE);
    jpeg_start_compress(c, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(w->width) * 4;
    while (c->next_scanline < c->image_height) {
        // The library advances next_scanline after each row, so it serves as both loop counter and
        // row index.
        JSAMPROW row = const_cast<unsigned char*>(w->pixels) + rowBytes * c->next_scanline;
        jpeg_write_scanlines(c, &row, 1);
    }
    jpeg_finish_compress(c);
}

bool writeJpeg(JpegWriter* w) {
    w->cinfo.err = jpeg_std_error(&w->errors);
    w->errors.error_exit = jpegError;
    w->errors.output_message = jpegMessage;
    // jpegError finds the record through this pointer. It can be set this early because
    // jpeg_create_compress keeps err and client_data while clearing the other fields.
    w->cinfo.client_data = w;
    if (setjmp(w->jump)) {
        if (w->created) jpeg_destroy_compress(&w->cinfo);
        return false;
    }
    writeJpegRows(w);
    jpeg_destroy_compress(&w->cinfo);
    return true;
}

// Ignores case, so "A.JPG" matches ".jpg". The length test comes first because the subtraction
// would otherwise point before the string.
bool endsWith(const std::string& s, const char* suffix) {
    const std::size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

// Where a write goes: in place for anything that is not a regular file (or about to be
// one), else through a temporary file beside the real file a symbolic link names.
bool writesInPlace(const std::string& path, std::string& real) {
    if (path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0) return true;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return true;
        char resolved[PATH_MAX];
        real = realpath(path.c_str(), resolved) != nullptr ? resolved : path;
        return false;
    }
    // Nothing there yet; a dangling link is written through as fopen would.
    if (lstat(path.c_str(), &st) == 0) return true;
    real = path;
    return false;
}

// The permissions a new file gets from fopen: 0666 less the umask.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool writeInPlace(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    errno = 0;
    bool ok = write(file) && std::fflush(file) == 0 && !std::ferror(file);
    int error = errno;
    if (std::fclose(file) != 0 && ok) ok = false, error = errno;
    if (!ok) errno = error ? error : EIO;
    return ok;
}

bool writeThroughTemporary(const std::string& real, const std::function<bool(std::FILE*)>& write) {
    const std::size_t slash = real.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : real.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? real : real.substr(slash + 1);
    std::string pattern = folder + "." + name + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    // The finished file keeps the permissions of the one it replaces, or gets those of a
    // new file.
    struct stat st;
    const mode_t mode = stat(real.c_str(), &st) == 0 ? (st.st_mode & 07777) : newFileMode();
    std::FILE* file = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
    int error = errno;
    bool ok = file != nullptr;
    if (ok) {
        errno = 0;
        ok =
            write(file) && std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
        error = errno;
        if (std::fclose(file) != 0 && ok) ok = false, error = errno;
    } else {
        close(fd);
    }
    if (ok && std::rename(temp.data(), real.c_str()) != 0) ok = false, error = errno;
    if (!ok) {
        unlink(temp.data());
        errno = error ? error : EIO;
    }
    return ok;
}

}  // namespace

bool writeFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    std::string real;
    if (writesInPlace(path, real)) return writeInPlace(path, write);
    return writeThroughTemporary(real, write);
}

bool writePicture(const std::string& path, const unsigned char* bgra, int width, int height) {
    const bool jpeg = endsWith(path, ".jpg") || endsWith(path, ".jpeg");
    return writeFileSafely(path, [&](std::FILE* file) {
        if (jpeg) {
            JpegWriter w = {};
            w.file = file, w.pixels = bgra, w.width = width, w.height = height;
            return writeJpeg(&w);
        }
        PngWriter w = {file, bgra, width, height, nullptr, nullptr};
        return writePng(&w);
    });
}

}  // namespace morvane
