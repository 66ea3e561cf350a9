/*
 * Encodes a BGRA picture held in memory to a file with libpng or libjpeg, choosing between them by
 * the name's ending. writePicture opens the file and fills a plain record, which writePng or
 * writeJpeg hands to a row writer called below its setjmp. An encoder error jumps back to that
 * setjmp, where the encoder is destroyed and false is returned. writePicture alone closes the
 * file, and it removes the file when encoding or closing failed.
 */
#include "image_write.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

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

}  // namespace

bool writePicture(const std::string& path, const unsigned char* bgra, int width, int height) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok;
    if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) {
        JpegWriter w = {};
        w.file = file, w.pixels = bgra, w.width = width, w.height = height;
        ok = writeJpeg(&w);
    } else {
        PngWriter w = {file, bgra, width, height, nullptr, nullptr};
        ok = writePng(&w);
    }
    // fclose stands on the left so that it runs even after a failed encoding. Buffered data may
    // reach the disk only here, so its result counts too.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace morvane
