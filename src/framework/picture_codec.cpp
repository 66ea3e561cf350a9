#include "framework/picture_codec.h"

#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>
// After jpeglib.h: the message codes, to tell a too-large or unconvertible file from a
// damaged one.
#include <jerror.h>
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
    PictureReadStatus failure;  // the cause when a jump ends the read: damaged unless set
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
    if (r->pixels == nullptr || r->rows == nullptr) {
        r->failure = PictureReadStatus::outOfMemory;
        png_error(png, "out of memory");
    }
    for (png_uint_32 y = 0; y < height; ++y) r->rows[y] = r->pixels + rowBytes * y;
    png_read_image(png, r->rows);
    // Reading to the end chunk makes a file cut anywhere a failure.
    png_read_end(png, nullptr);
    r->width = static_cast<int>(width);
    r->height = static_cast<int>(height);
}

bool decodePng(PngReader* r) {
    r->failure = PictureReadStatus::outOfMemory;
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (r->png == nullptr) return false;
    r->info = png_create_info_struct(r->png);
    if (r->info == nullptr) {
        png_destroy_read_struct(&r->png, nullptr, nullptr);
        return false;
    }
    r->failure = PictureReadStatus::damaged;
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
    PictureReadStatus failure;  // the cause when a jump ends the read: damaged unless set
    uint32_t declaredWidth, declaredHeight;
};

JpegReader* readerOf(j_common_ptr c) {
    // client_data survives jpeg_create_decompress and points back at the reader.
    return static_cast<JpegReader*>(c->client_data);
}

void jpegErrorExit(j_common_ptr c) {
    JpegReader* r = readerOf(c);
    if (r->failure == PictureReadStatus::damaged) {
        switch (c->err->msg_code) {
            case JERR_IMAGE_TOO_BIG:
                r->failure = PictureReadStatus::tooLarge;
                break;
            case JERR_CONVERSION_NOTIMPL:
                r->failure = PictureReadStatus::unsupported;
                break;
            case JERR_OUT_OF_MEMORY:
                r->failure = PictureReadStatus::outOfMemory;
                break;
            default:
                break;
        }
    }
    std::longjmp(r->jump, 1);
}

// Ends the read with a cause of its own.
void jpegFail(JpegReader* r, PictureReadStatus why) {
    r->failure = why;
    std::longjmp(r->jump, 1);
}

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
    r->declaredWidth = c->image_width;
    r->declaredHeight = c->image_height;
    if (!sideAccepted(c->image_width, c->image_height)) jpegFail(r, PictureReadStatus::tooLarge);
    // Four-colour JPEGs have no conversion to BGRA here.
    if (c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK)
        jpegFail(r, PictureReadStatus::unsupported);
    c->out_color_space = JCS_EXT_BGRA;  // alpha 255
    jpeg_start_decompress(c);
    if (c->output_components != 4 || !sideAccepted(c->output_width, c->output_height))
        jpegFail(r, PictureReadStatus::damaged);
    const std::size_t rowBytes = static_cast<std::size_t>(c->output_width) * 4;
    r->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * c->output_height));
    if (r->pixels == nullptr) jpegFail(r, PictureReadStatus::outOfMemory);
    while (c->output_scanline < c->output_height) {
        JSAMPROW row = r->pixels + rowBytes * c->output_scanline;
        if (jpeg_read_scanlines(c, &row, 1) != 1) jpegFail(r, PictureReadStatus::damaged);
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
    r->failure = PictureReadStatus::damaged;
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

// Width and height from a PNG's header chunk, which the format places right after the
// signature: length (4 bytes), "IHDR", then width and height, big-endian.
bool pngHeaderSize(const unsigned char* head, std::size_t got, uint32_t& width, uint32_t& height) {
    if (got < 24 || head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R')
        return false;
    auto word = [&](int at) {
        return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) |
               (uint32_t{head[at + 2]} << 8) | uint32_t{head[at + 3]};
    };
    width = word(16);
    height = word(20);
    return true;
}

}  // namespace

PictureReadResult readPictureFile(const char* utf8Path, DecodedPicture& out) {
    out.width = 0;
    out.height = 0;
    out.pixels.reset();
    PictureReadResult result;
    if (utf8Path == nullptr) {
        result.status = PictureReadStatus::notFound;
        return result;
    }
    std::FILE* file = std::fopen(utf8Path, "rb");
    if (file == nullptr) {
        result.error = errno;
        result.status = (errno == ENOENT || errno == ENOTDIR) ? PictureReadStatus::notFound
                                                              : PictureReadStatus::cannotOpen;
        return result;
    }
    struct stat st;
    if (fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file);
        result.status = PictureReadStatus::isFolder;
        return result;
    }

    unsigned char head[24] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    result.status = PictureReadStatus::notPicture;
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        // A pipe or stream: the decoders read the file from its start again.
        result.status = PictureReadStatus::cannotOpen;
        result.error = ESPIPE;
    } else if (got >= 8 && png_sig_cmp(head, 0, 8) == 0) {
        uint32_t w = 0, h = 0;
        if (pngHeaderSize(head, got, w, h) && (w > kMaxPictureSide || h > kMaxPictureSide)) {
            // Refused before libpng sees it, so the cause is known.
            result.status = PictureReadStatus::tooLarge;
            result.width = w, result.height = h;
        } else {
            PngReader r = {file,    nullptr, nullptr, nullptr,
                           nullptr, 0,       0,       PictureReadStatus::damaged};
            result.status = decodePng(&r) ? PictureReadStatus::ok : r.failure;
            pixels = r.pixels, width = r.width, height = r.height;
        }
    } else if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        JpegReader r = {};
        r.file = file;
        result.status = decodeJpeg(&r) ? PictureReadStatus::ok : r.failure;
        pixels = r.pixels, width = r.width, height = r.height;
        if (result.status == PictureReadStatus::tooLarge)
            result.width = r.declaredWidth, result.height = r.declaredHeight;
    }
    std::fclose(file);
    if (result.status != PictureReadStatus::ok) {
        std::free(pixels);
        return result;
    }
    out.width = width;
    out.height = height;
    out.pixels.reset(pixels);
    return result;
}

bool decodePictureFile(const char* utf8Path, DecodedPicture& out) {
    return readPictureFile(utf8Path, out).status == PictureReadStatus::ok;
}

}  // namespace morvane
