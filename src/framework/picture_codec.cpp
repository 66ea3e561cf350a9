#include "framework/picture_codec.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

namespace morvane {
namespace {

// Both decoders report errors by longjmp. The functions that call setjmp hold nothing but a
// pointer to a plain reader record, and the work that may jump out of them is done in a
// separate function, so no C++ object with a destructor lives in a frame that a jump crosses
// and no local is clobbered.

bool sideAccepted(uint64_t width, uint64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// ---- PNG ----

struct PngReader {
    std::FILE* file;
    png_structp png;
    png_infop info;
    unsigned char* pixels;
    png_bytep* rows;
    int width;
    int height;
};

void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

void readPng(PngReader* r) {
    png_structp png = r->png;
    png_infop info = r->info;
    png_init_io(png, r->file);
    // libpng refuses larger headers itself; the check below covers zero sizes as well.
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    if (!sideAccepted(width, height)) png_error(png, "picture size");

    if (depth == 16) png_set_scale_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // opaque alpha where the file has none
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "pixel layout");
    r->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * height));
    r->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (r->pixels == nullptr || r->rows == nullptr) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y) r->rows[y] = r->pixels + rowBytes * y;
    png_read_image(png, r->rows);
    // Reading to the end chunk makes a file cut anywhere a failure.
    png_read_end(png, nullptr);
    r->width = static_cast<int>(width);
    r->height = static_cast<int>(height);
}

bool decodePng(PngReader* r) {
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (r->png == nullptr) return false;
    r->info = png_create_info_struct(r->png);
    if (r->info == nullptr) {
        png_destroy_read_struct(&r->png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(r->png))) {
        png_destroy_read_struct(&r->png, &r->info, nullptr);
        std::free(r->pixels);
        std::free(r->rows);
        r->pixels = nullptr;
        r->rows = nullptr;
        return false;
    }
    readPng(r);
    png_destroy_read_struct(&r->png, &r->info, nullptr);
    std::free(r->rows);
    r->rows = nullptr;
    return true;
}

// ---- JPEG ----

struct JpegReader {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    std::FILE* file;
    bool created;
    unsigned char* pixels;
    int width;
    int height;
};

JpegReader* readerOf(j_common_ptr c) {
    // client_data survives jpeg_create_decompress and points back at the reader.
    return static_cast<JpegReader*>(c->client_data);
}

void jpegErrorExit(j_common_ptr c) { std::longjmp(readerOf(c)->jump, 1); }

// Warnings (level -1) are how the decoder reports a file that ends early or corrupt data it
// papers over; both make the read fail. Trace messages are ignored.
void jpegEmitMessage(j_common_ptr c, int level) {
    if (level < 0) std::longjmp(readerOf(c)->jump, 1);
}

void jpegOutputMessage(j_common_ptr) {}

void readJpeg(JpegReader* r) {
    jpeg_decompress_struct* c = &r->cinfo;
    jpeg_create_decompress(c);
    r->created = true;
    jpeg_stdio_src(c, r->file);
    jpeg_read_header(c, TRUE);
    if (!sideAccepted(c->image_width, c->image_height)) jpegErrorExit(reinterpret_cast<j_common_ptr>(c));
    c->out_color_space = JCS_EXT_BGRA;  // alpha 255
    jpeg_start_decompress(c);
    if (c->output_components != 4 || !sideAccepted(c->output_width, c->output_height))
        jpegErrorExit(reinterpret_cast<j_common_ptr>(c));
    const std::size_t rowBytes = static_cast<std::size_t>(c->output_width) * 4;
    r->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * c->output_height));
    if (r->pixels == nullptr) jpegErrorExit(reinterpret_cast<j_common_ptr>(c));
    while (c->output_scanline < c->output_height) {
        JSAMPROW row = r->pixels + rowBytes * c->output_scanline;
        if (jpeg_read_scanlines(c, &row, 1) != 1) jpegErrorExit(reinterpret_cast<j_common_ptr>(c));
    }
    jpeg_finish_decompress(c);
    r->width = static_cast<int>(c->output_width);
    r->height = static_cast<int>(c->output_height);
}

bool decodeJpeg(JpegReader* r) {
    r->cinfo.err = jpeg_std_error(&r->errors);
    r->errors.error_exit = jpegErrorExit;
    r->errors.emit_message = jpegEmitMessage;
    r->errors.output_message = jpegOutputMessage;
    r->cinfo.client_data = r;
    if (setjmp(r->jump)) {
        if (r->created) jpeg_destroy_decompress(&r->cinfo);
        std::free(r->pixels);
        r->pixels = nullptr;
        return false;
    }
    readJpeg(r);
    jpeg_destroy_decompress(&r->cinfo);
    return true;
}

}  // namespace

bool decodePictureFile(const char* utf8Path, DecodedPicture& out) {
    out.width = 0;
    out.height = 0;
    out.pixels.reset();
    if (utf8Path == nullptr) return false;
    std::FILE* file = std::fopen(utf8Path, "rb");
    if (file == nullptr) return false;

    unsigned char signature[8] = {};
    const std::size_t got = std::fread(signature, 1, sizeof signature, file);
    bool ok = false;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    if (std::fseek(file, 0, SEEK_SET) == 0) {
        if (got == 8 && png_sig_cmp(signature, 0, 8) == 0) {
            PngReader r = {file, nullptr, nullptr, nullptr, nullptr, 0, 0};
            ok = decodePng(&r);
            pixels = r.pixels, width = r.width, height = r.height;
        } else if (got >= 3 && signature[0] == 0xFF && signature[1] == 0xD8 &&
                   signature[2] == 0xFF) {
            JpegReader r = {};
            r.file = file;
            ok = decodeJpeg(&r);
            pixels = r.pixels, width = r.width, height = r.height;
        }
    }
    std::fclose(file);
    if (!ok) {
        std::free(pixels);
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels.reset(pixels);
    return true;
}

}  // namespace morvane
