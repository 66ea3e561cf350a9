// The picture library: PNG and JPEG loading into straight BGRA, refusal of bad files,
// sizing and bilinear scaling. Every fixture is written here with libpng or libjpeg.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "framework/picture.h"
#include "framework/picture_codec.h"
#include "framework/utf8.h"
#include "framework/vector_path.h"

using namespace morvane;

namespace {

using Bytes = std::vector<unsigned char>;

// The static initialiser makes the folders once and later calls reuse the path. The results of
// mkdir are ignored, so a folder left by an earlier run is fine; mkdir creates one level only, so
// the parent of the base folder must exist.
std::string tmpDir() {
    static const std::string dir = [] {
        mkdir(MORVANE_TEST_TMP_DIR, 0755);
        const std::string d = std::string(MORVANE_TEST_TMP_DIR) + "/picture";
        mkdir(d.c_str(), 0755);
        return d;
    }();
    return dir;
}

std::wstring wide(const std::string& utf8) {
    std::wstring w;
    // Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a
    // function that returns one.
    EXPECT_TRUE(utf8ToWide(utf8, w));
    return w;
}

void writeFile(const std::string& path, const Bytes& data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    // An empty vector may have a null data pointer, so nothing is written and the file stays at
    // zero length.
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

Bytes readFile(const std::string& path) {
    Bytes data;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened gives an empty result; the truncation test notices that through
    // its size check.
    if (f == nullptr) return data;
    unsigned char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    return data;
}

// ---- fixture writers ----

struct PngFixture {
    // raw must hold whole rows at the stated depth, since writePngBody derives the row length from
    // it: three 1-bit pixels take one byte.
    int width, height, colourType, depth;
    Bytes raw;  // packed rows as the file stores them
    std::vector<png_color> palette = {};
    Bytes transparency = {};  // palette alphas
    bool interlaced = false;
    bool headerOnly = false;  // stop after the header (a file that declares a size only)
};

// Bundles what the two functions below need behind one pointer, so that the function calling
// setjmp has no locals of its own.
struct PngWriter {
    std::FILE* file;
    const PngFixture* fixture;
    png_structp png;
    png_infop info;
};

// libpng does not allow its error handler to return. This one jumps back to the setjmp in
// writePngTo, which then reports failure.
void pngWriteError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// An error inside libpng jumps straight out of this function without running destructors, so its
// locals must stay simple references and numbers.
void writePngBody(PngWriter* w) {
    const PngFixture& s = *w->fixture;
    png_init_io(w->png, w->file);
    // Raises the size limits of the writing side, so that a huge header can be produced and any
    // refusal comes from the loader under test.
    png_set_user_limits(w->png, 0x7fffffff, 0x7fffffff);
    png_set_IHDR(w->png, w->info, s.width, s.height, s.depth, s.colourType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alphas have to be set before png_write_info, which writes them out along
    // with the header.
    if (!s.palette.empty())
        png_set_PLTE(w->png, w->info, s.palette.data(), static_cast<int>(s.palette.size()));
    if (!s.transparency.empty())
        png_set_tRNS(w->png, w->info, s.transparency.data(),
                     static_cast<int>(s.transparency.size()), nullptr);
    png_write_info(w->png, w->info);
    // Has to come before the row length is worked out, as a header-only fixture has no rows in
    // raw.
    if (s.headerOnly) return;
    const std::size_t rowBytes = s.raw.size() / static_cast<std::size_t>(s.height);
    // libpng answers 7 passes for an interlaced picture and 1 otherwise. Every pass is given all
    // full rows, and libpng picks out the pixels that belong to it.
    const int passes = png_set_interlace_handling(w->png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < s.height; ++y)
            png_write_row(w->png, s.raw.data() + rowBytes * static_cast<std::size_t>(y));
    png_write_end(w->png, nullptr);
}

bool writePngTo(PngWriter* w) {
    // The jump target must be set while this function is still active, which is why the body is
    // called from here and not after returning.
    if (setjmp(png_jmpbuf(w->png))) return false;
    writePngBody(w);
    return true;
}

void writePng(const std::string& path, const PngFixture& fixture) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    PngWriter w{f, &fixture, nullptr, nullptr};
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngWriteError, nullptr);
    w.info = png_create_info_struct(w.png);
    // The result is kept so that the libpng structures and the file are released on both outcomes;
    // the assertion follows only after that.
    const bool ok = writePngTo(&w);
    png_destroy_write_struct(&w.png, &w.info);
    std::fclose(f);
    ASSERT_TRUE(ok) << path;
}

// Writes an RGB (components 3), CMYK (4) or grey (1) JPEG of the given samples at quality 95.
void writeJpeg(const std::string& path, int width, int height, int components,
               const Bytes& samples) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = components == 3 ? JCS_RGB : components == 4 ? JCS_CMYK : JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    // No chroma subsampling, so flat colour blocks keep their colour up to their edges.
    for (int i = 0; i < c.num_components; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(samples.data()) +
                       static_cast<std::size_t>(c.next_scanline) * width * components;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

// A picture with detail everywhere, so that the compressed data is large.
Bytes noise(std::size_t count) {
    Bytes b(count);
    // A fixed start value makes the bytes the same on every run. The arithmetic wraps at 32 bits
    // and the top byte is taken, since the low bits of such a generator repeat quickly.
    uint32_t s = 12345;
    for (auto& v : b) {
        s = s * 1103515245u + 12345u;
        v = static_cast<unsigned char>(s >> 24);
    }
    return b;
}

// A snapshot of everything a handle reports after a load, so that checks can go on once the handle
// itself is gone.
struct Loaded {
    int ok, width, height, dataSize;
    Bytes pixels;
};

// Loads through a fresh handle and copies the pixels out before the handle goes out of scope. With
// no bits to copy, pixels stays empty, which expectEmpty relies on.
Loaded load(const std::string& path) {
    PictureHandle h;
    Loaded out;
    out.ok = DILoadImage32B(h.get(), wide(path).c_str());
    out.width = DIGetWidth(h.get());
    out.height = DIGetHeight(h.get());
    out.dataSize = DIGetDataSize(h.get());
    if (DIGetBits(h.get()) != nullptr)
        out.pixels.assign(DIGetBits(h.get()), DIGetBits(h.get()) + out.dataSize);
    return out;
}

// A failed load has to leave no size, no byte count and no pixels, in addition to returning 0.
void expectEmpty(const Loaded& l, const std::string& what) {
    EXPECT_EQ(l.ok, 0) << what;
    EXPECT_EQ(l.width, 0) << what;
    EXPECT_EQ(l.height, 0) << what;
    EXPECT_EQ(l.dataSize, 0) << what;
    EXPECT_TRUE(l.pixels.empty()) << what;
}

// ---- PNG colour types ----

struct PngCase {
    const char* name;
    PngFixture fixture;
    Bytes bgra;  // expected pixels
};

TEST(PictureLoad, EveryPngColourTypeGivesStraightBgra) {
    const png_color red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    const PngCase cases[] = {
        {"rgba",
         {2, 1, PNG_COLOR_TYPE_RGBA, 8, {255, 0, 0, 255, 10, 20, 30, 128}},
         {0, 0, 255, 255, 30, 20, 10, 128}},
        {"rgb",
         {2, 1, PNG_COLOR_TYPE_RGB, 8, {255, 0, 0, 10, 20, 30}},
         {0, 0, 255, 255, 30, 20, 10, 255}},
        {"grey",
         {2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x40, 0xFF}},
         {0x40, 0x40, 0x40, 255, 255, 255, 255, 255}},
        {"grey 1-bit",
         {3, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}},
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey+alpha",
         {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0x80}},
         {0x40, 0x40, 0x40, 0x80}},
        {"palette with transparency",
         {3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2}, {red, green, blue}, {255, 0}},
         {0, 0, 255, 255, 0, 255, 0, 0, 255, 0, 0, 255}},
        {"palette 4-bit",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x21}, {red, green, blue}},
         {255, 0, 0, 255, 0, 255, 0, 255}},
        // 16-bit samples (stored big-endian) scale to the nearest 8-bit value.
        {"rgb 16-bit",
         {1, 1, PNG_COLOR_TYPE_RGB, 16, {0xFF, 0xFF, 0x12, 0x34, 0x80, 0x80}},
         {0x80, 0x12, 0xFF, 255}},
        {"rgba 16-bit",
         {1, 1, PNG_COLOR_TYPE_RGBA, 16, {0x00, 0x00, 0x7F, 0x80, 0xFF, 0xFF, 0x80, 0x00}},
         {0xFF, 0x7F, 0x00, 0x80}},
        {"grey 16-bit",
         {2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xFF, 0xFF}},
         {0x12, 0x12, 0x12, 255, 255, 255, 255, 255}},
    };
    for (const PngCase& c : cases) {
        const std::string path = tmpDir() + "/colour-" + std::to_string(&c - cases) + ".png";
        writePng(path, c.fixture);
        const Loaded l = load(path);
        EXPECT_NE(l.ok, 0) << c.name;
        EXPECT_EQ(l.width, c.fixture.width) << c.name;
        EXPECT_EQ(l.height, c.fixture.height) << c.name;
        EXPECT_EQ(l.dataSize, c.fixture.width * c.fixture.height * 4) << c.name;
        EXPECT_EQ(l.pixels, c.bgra) << c.name;
    }
}

TEST(PictureLoad, InterlacedPngMatchesItsPixels) {
    const int w = 13, h = 7;
    // 13 x 7 is not a multiple of the 8 x 8 interlace pattern, so the passes end in partial cells
    // at the right and bottom. Noise makes a misplaced pixel visible.
    PngFixture fixture{w, h, PNG_COLOR_TYPE_RGB, 8, noise(static_cast<std::size_t>(w) * h * 3)};
    fixture.interlaced = true;
    writePng(tmpDir() + "/interlaced.png", fixture);
    const Loaded l = load(tmpDir() + "/interlaced.png");
    ASSERT_NE(l.ok, 0);
    ASSERT_EQ(l.pixels.size(), static_cast<std::size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        // The file stores red first and the picture blue first, so byte 0 is compared with raw
        // byte 2, and byte 2 with raw byte 0.
        EXPECT_EQ(l.pixels[i * 4 + 0], fixture.raw[i * 3 + 2]) << i;
        EXPECT_EQ(l.pixels[i * 4 + 1], fixture.raw[i * 3 + 1]) << i;
        EXPECT_EQ(l.pixels[i * 4 + 2], fixture.raw[i * 3 + 0]) << i;
        EXPECT_EQ(l.pixels[i * 4 + 3], 255) << i;
    }
}

// ---- JPEG ----

TEST(PictureLoad, JpegIsOpaqueBgraCloseToItsColours) {
    // Flat 8x8 blocks survive compression nearly unchanged; the decoder's rounding may vary
    // between versions, hence the tolerance.
    const int w = 16, h = 8;
    Bytes rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            // The colour changes at x = 8, exactly between two compression blocks, so neither
            // block contains an edge that would blur.
            p[0] = x < 8 ? 200 : 30;
            p[1] = x < 8 ? 40 : 120;
            p[2] = x < 8 ? 60 : 220;
        }
    writeJpeg(tmpDir() + "/colour.jpg", w, h, 3, rgb);
    Bytes grey(static_cast<std::size_t>(w) * h, 90);
    writeJpeg(tmpDir() + "/grey.jpeg", w, h, 1, grey);

    const Loaded c = load(tmpDir() + "/colour.jpg");
    ASSERT_NE(c.ok, 0);
    ASSERT_EQ(c.width, w);
    ASSERT_EQ(c.height, h);
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* expect = &rgb[static_cast<std::size_t>(i) * 3];
        EXPECT_NEAR(c.pixels[i * 4 + 0], expect[2], 6) << i;
        EXPECT_NEAR(c.pixels[i * 4 + 1], expect[1], 6) << i;
        EXPECT_NEAR(c.pixels[i * 4 + 2], expect[0], 6) << i;
        EXPECT_EQ(c.pixels[i * 4 + 3], 255) << i;
    }
    const Loaded g = load(tmpDir() + "/grey.jpeg");
    ASSERT_NE(g.ok, 0);
    // The grey level may be off by 2, but the three colour channels must agree exactly.
    for (int i = 0; i < w * h; ++i) {
        EXPECT_NEAR(g.pixels[i * 4], 90, 2) << i;
        EXPECT_EQ(g.pixels[i * 4 + 1], g.pixels[i * 4]) << i;
        EXPECT_EQ(g.pixels[i * 4 + 2], g.pixels[i * 4]) << i;
        EXPECT_EQ(g.pixels[i * 4 + 3], 255) << i;
    }
}

// ---- files that must not load ----

TEST(PictureLoad, MissingUnknownAndEmptyFilesFailAndEmptyTheHandle) {
    // The .png ending alone must not be enough: the text file, the empty file and the folder all
    // carry it.
    writeFile(tmpDir() + "/text.png", {'h', 'e', 'l', 'l', 'o', '\n'});
    writeFile(tmpDir() + "/empty.png", {});
    mkdir((tmpDir() + "/folder.png").c_str(), 0755);
    for (const char* name : {"/no-such-file.png", "/text.png", "/empty.png", "/folder.png"})
        expectEmpty(load(tmpDir() + name), name);

    // A failed load also drops what the handle held before.
    PictureHandle h;
    // Gives the handle real content first; otherwise the zero width and null bits after the failed
    // load would prove nothing.
    ASSERT_NE(DISetContent(h.get(), 4, 4, 32), 0);
    EXPECT_EQ(DILoadImage32B(h.get(), wide(tmpDir() + "/no-such-file.png").c_str()), 0);
    EXPECT_EQ(DIGetWidth(h.get()), 0);
    EXPECT_EQ(DIGetBits(h.get()), nullptr);
    EXPECT_EQ(DILoadImage32B(h.get(), nullptr), 0);
    EXPECT_EQ(DILoadImage32B(nullptr, wide(tmpDir() + "/text.png").c_str()), 0);
}

TEST(PictureLoad, TruncatedFilesFail) {
    const int w = 64, h = 48;
    writePng(tmpDir() + "/whole.png",
             {w, h, PNG_COLOR_TYPE_RGBA, 8, noise(static_cast<std::size_t>(w) * h * 4)});
    writeJpeg(tmpDir() + "/whole.jpg", w, h, 3, noise(static_cast<std::size_t>(w) * h * 3));
    for (const char* name : {"/whole.png", "/whole.jpg"}) {
        const Bytes whole = readFile(tmpDir() + name);
        ASSERT_GT(whole.size(), 1000u);
        ASSERT_NE(load(tmpDir() + name).ok, 0) << name;
        const std::size_t n = whole.size();
        for (std::size_t length : {std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{20},
                                   std::size_t{40}, n / 3, n / 2, n - 40, n - 12, n - 2, n - 1}) {
            const std::string cut = tmpDir() + "/cut-" + (name + 1);
            writeFile(cut, Bytes(whole.begin(), whole.begin() + static_cast<long>(length)));
            expectEmpty(load(cut), std::string(name) + " cut at " + std::to_string(length));
        }
    }
    // A damaged byte in the middle of PNG data breaks its checksum.
    Bytes damaged = readFile(tmpDir() + "/whole.png");
    damaged[damaged.size() / 2] ^= 0x5A;
    writeFile(tmpDir() + "/damaged.png", damaged);
    expectEmpty(load(tmpDir() + "/damaged.png"), "damaged png");
}

// Rewrites the size fields of a JPEG's start-of-frame segment.
Bytes withJpegSize(Bytes jpeg, int width, int height) {
    // Starts behind the two-byte start marker and takes the first 0xFF 0xC0 or 0xFF 0xC2. From
    // there come two length bytes and one for the precision, then height and width, high byte
    // first. A height of 60000 is stored as 0xEA, 0x60. The bound i + 9 keeps the writes inside
    // the data.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

TEST(PictureLoad, SidesAbove16384AreRefused) {
    // A header that declares 100000 x 100000 and no data: refused before any allocation.
    PngFixture huge{100000, 100000, PNG_COLOR_TYPE_RGBA, 8, {}};
    huge.headerOnly = true;
    writePng(tmpDir() + "/huge.png", huge);
    expectEmpty(load(tmpDir() + "/huge.png"), "100000 x 100000 png");

    // Complete files one pixel past the cap fail; at the cap they load.
    writePng(tmpDir() + "/wide-ok.png", {16384, 1, PNG_COLOR_TYPE_GRAY, 8, Bytes(16384, 7)});
    writePng(tmpDir() + "/wide.png", {16385, 1, PNG_COLOR_TYPE_GRAY, 8, Bytes(16385, 7)});
    writePng(tmpDir() + "/tall.png", {1, 16385, PNG_COLOR_TYPE_GRAY, 8, Bytes(16385, 7)});
    const Loaded ok = load(tmpDir() + "/wide-ok.png");
    EXPECT_NE(ok.ok, 0);
    EXPECT_EQ(ok.width, 16384);
    expectEmpty(load(tmpDir() + "/wide.png"), "16385 x 1");
    expectEmpty(load(tmpDir() + "/tall.png"), "1 x 16385");

    writeJpeg(tmpDir() + "/small.jpg", 16, 16, 3, noise(16 * 16 * 3));
    writeFile(tmpDir() + "/huge.jpg",
              withJpegSize(readFile(tmpDir() + "/small.jpg"), 60000, 60000));
    expectEmpty(load(tmpDir() + "/huge.jpg"), "60000 x 60000 jpeg");
}

TEST(PictureLoad, NonAsciiPathLoads) {
    // Folder and file names together use UTF-8 sequences of two, three and four bytes, so
    // conversion in both directions is tried at each length.
    const std::string dir = tmpDir() + "/Bilder-\xC3\x84\xC3\xB6-\xE6\x97\xA5\xE6\x9C\xAC";
    mkdir(dir.c_str(), 0755);
    const std::string path = dir + "/caf\xC3\xA9-\xF0\x9F\x8E\xA8.png";
    writePng(path, {1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}});
    const std::wstring widePath = wide(path);
    // Confirms that the two bytes 0xC3 0xA9 became one wide character; without this the load could
    // succeed on a path converted wrongly both ways.
    ASSERT_NE(widePath.find(L'\u00E9'), std::wstring::npos);
    const Loaded l = load(path);
    EXPECT_NE(l.ok, 0);
    EXPECT_EQ(l.pixels, (Bytes{3, 2, 1, 255}));

    // A path that UTF-8 cannot carry (an unpaired surrogate) is a failed load.
    std::wstring bad = wide(dir) + L"/x";
    // Appended as a number, since a lone surrogate cannot be written as a character escape in a
    // literal.
    bad += static_cast<wchar_t>(0xD800);
    PictureHandle h;
    EXPECT_EQ(DILoadImage32B(h.get(), bad.c_str()), 0);
}

// The reader's own account of a failure, for messages to a user; the loads still fail
// alike and empty the handle.
TEST(PictureLoad, FailedReadsNameTheirCause) {
    const std::string dir = tmpDir() + "/causes";
    mkdir(dir.c_str(), 0755);
    writeFile(dir + "/text.png", {'h', 'i', '\n'});
    writeFile(dir + "/empty.jpg", {});
    writePng(dir + "/whole.png", {16, 16, PNG_COLOR_TYPE_RGB, 8, noise(16 * 16 * 3)});
    Bytes png = readFile(dir + "/whole.png");
    writeFile(dir + "/cut.png", Bytes(png.begin(), png.end() - 30));
    png[png.size() / 2] ^= 0x5A;
    writeFile(dir + "/damaged.png", png);
    writeJpeg(dir + "/whole.jpg", 16, 16, 3, noise(16 * 16 * 3));
    const Bytes jpeg = readFile(dir + "/whole.jpg");
    writeFile(dir + "/cut.jpg",
              Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)));
    PngFixture huge{100000, 30, PNG_COLOR_TYPE_RGBA, 8, {}};
    huge.headerOnly = true;
    writePng(dir + "/huge.png", huge);
    writePng(dir + "/tall.png", {1, 16385, PNG_COLOR_TYPE_GRAY, 8, Bytes(16385, 7)});
    writeFile(dir + "/huge.jpg", withJpegSize(jpeg, 20000, 16));
    writeFile(dir + "/beyond-jpeg.jpg", withJpegSize(jpeg, 65535, 16));
    writeJpeg(dir + "/cmyk.jpg", 16, 16, 4, noise(16 * 16 * 4));
    mkdir((dir + "/folder.png").c_str(), 0755);

    struct Case {
        const char* name;
        PictureReadStatus status;
        uint32_t width, height;  // the declared size reported with tooLarge
    };
    const Case cases[] = {
        {"absent.png", PictureReadStatus::notFound, 0, 0},
        {"no-folder/absent.png", PictureReadStatus::notFound, 0, 0},
        {"folder.png", PictureReadStatus::isFolder, 0, 0},
        {"text.png", PictureReadStatus::notPicture, 0, 0},
        {"empty.jpg", PictureReadStatus::notPicture, 0, 0},
        {"cut.png", PictureReadStatus::damaged, 0, 0},
        {"damaged.png", PictureReadStatus::damaged, 0, 0},
        {"cut.jpg", PictureReadStatus::damaged, 0, 0},
        {"huge.png", PictureReadStatus::tooLarge, 100000, 30},
        {"tall.png", PictureReadStatus::tooLarge, 1, 16385},
        {"huge.jpg", PictureReadStatus::tooLarge, 20000, 16},
        {"beyond-jpeg.jpg", PictureReadStatus::tooLarge, 0, 0},  // past what libjpeg reads
        {"cmyk.jpg", PictureReadStatus::unsupported, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name;
        DecodedPicture out;
        const PictureReadResult r = readPictureFile(path.c_str(), out);
        EXPECT_EQ(static_cast<int>(r.status), static_cast<int>(c.status)) << c.name;
        if (c.width != 0) {
            EXPECT_EQ(r.width, c.width) << c.name;
            EXPECT_EQ(r.height, c.height) << c.name;
        }
        EXPECT_EQ(out.pixels, nullptr) << c.name;
        expectEmpty(load(path), c.name);
    }
    DecodedPicture out;
    EXPECT_EQ(static_cast<int>(readPictureFile((dir + "/whole.jpg").c_str(), out).status),
              static_cast<int>(PictureReadStatus::ok));
    EXPECT_EQ(out.width, 16);

    // A pipe cannot be read from its start again: said so (with its writer still open and
    // more than the signature's bytes in it, so no read waits).
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], png.data(), 64), 64);
    const std::string pipePath = "/proc/self/fd/" + std::to_string(ends[0]);
    const PictureReadResult piped = readPictureFile(pipePath.c_str(), out);
    EXPECT_EQ(static_cast<int>(piped.status), static_cast<int>(PictureReadStatus::cannotOpen));
    EXPECT_EQ(piped.error, ESPIPE);
    close(ends[0]);
    close(ends[1]);
}

// ---- sizing and scaling ----

TEST(PictureContent, SetContentGivesZeroedPicturesAndRefusesBadSizes) {
    PictureHandle h;
    // A handle that was never given content reports the same empty state as one after a failed
    // call.
    EXPECT_EQ(DIGetWidth(h.get()), 0);
    EXPECT_EQ(DIGetHeight(h.get()), 0);
    EXPECT_EQ(DIGetBits(h.get()), nullptr);
    ASSERT_NE(DISetContent(h.get(), 5, 3, 32), 0);
    EXPECT_EQ(DIGetWidth(h.get()), 5);
    EXPECT_EQ(DIGetHeight(h.get()), 3);
    EXPECT_EQ(DIGetDataSize(h.get()), 60);
    const unsigned char* bits = DIGetBits(h.get());
    ASSERT_NE(bits, nullptr);
    // 5 * 3 pixels of four bytes are 60, and new content starts out fully transparent black.
    EXPECT_EQ(Bytes(bits, bits + 60), Bytes(60, 0));
    // Frames may be larger than files: sides past 16384 are fine while the bytes fit.
    EXPECT_NE(DISetContent(h.get(), 20000, 1, 32), 0);

    struct Bad {
        int w, h, bits;
    };
    // Covers zero and negative sides, a depth other than 32, and sizes whose byte count passes the
    // int range: 46341 squared is 2147488281 pixels even before the factor of four.
    for (const Bad b : {Bad{0, 3, 32}, Bad{3, 0, 32}, Bad{-1, 3, 32}, Bad{3, 3, 24},
                        Bad{46341, 46341, 32}, Bad{INT32_MAX, 1, 32}}) {
        // The handle is filled again before each bad request, so the checks show that a refusal
        // drops the old picture.
        ASSERT_NE(DISetContent(h.get(), 2, 2, 32), 0);
        EXPECT_EQ(DISetContent(h.get(), b.w, b.h, b.bits), 0) << b.w << "x" << b.h;
        EXPECT_EQ(DIGetWidth(h.get()), 0);
        EXPECT_EQ(DIGetHeight(h.get()), 0);
        EXPECT_EQ(DIGetDataSize(h.get()), 0);
        EXPECT_EQ(DIGetBits(h.get()), nullptr);
    }
}

TEST(PictureContent, NullHandlesAreAccepted) {
    // Destroying a null handle has to return quietly.
    DIDestroy(nullptr);
    EXPECT_EQ(DISetContent(nullptr, 2, 2, 32), 0);
    EXPECT_EQ(DIGetBits(nullptr), nullptr);
    EXPECT_EQ(DIGetWidth(nullptr), 0);
    EXPECT_EQ(DIGetHeight(nullptr), 0);
    EXPECT_EQ(DIGetDataSize(nullptr), 0);
    PictureHandle h;
    ASSERT_NE(DISetContent(h.get(), 2, 2, 32), 0);
    // The target comes first and the source second; a null in either place makes the call fail.
    EXPECT_EQ(DIImageResize(nullptr, h.get(), IMAGE_INTERPOLATION_BILINEAR), 0);
    EXPECT_EQ(DIImageResize(h.get(), nullptr, IMAGE_INTERPOLATION_BILINEAR), 0);
}

void fill(void* handle, const Bytes& pixels) {
    // The size is checked before the copy, so memcpy cannot run past the picture. DISetContent
    // must therefore have given the handle the matching size.
    ASSERT_EQ(static_cast<std::size_t>(DIGetDataSize(handle)), pixels.size());
    std::memcpy(DIGetBits(handle), pixels.data(), pixels.size());
}

Bytes pixelsOf(void* handle) {
    return Bytes(DIGetBits(handle), DIGetBits(handle) + DIGetDataSize(handle));
}

// Bilinear in doubles: centres aligned, samples past the edges clamped.
Bytes referenceResize(const Bytes& src, int sw, int sh, int tw, int th) {
    Bytes out(static_cast<std::size_t>(tw) * th * 4);
    auto coord = [](int i, int target, int source, int& a, int& b, double& f) {
        double s = (i + 0.5) * source / target - 0.5;
        if (s < 0) s = 0;
        if (s > source - 1) s = source - 1;
        a = static_cast<int>(std::floor(s));
        b = a + 1 < source ? a + 1 : a;
        f = s - a;
    };
    for (int y = 0; y < th; ++y) {
        int y0, y1;
        double fy;
        coord(y, th, sh, y0, y1, fy);
        for (int x = 0; x < tw; ++x) {
            int x0, x1;
            double fx;
            coord(x, tw, sw, x0, x1, fx);
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int xx, int yy) {
                    return static_cast<double>(
                        src[(static_cast<std::size_t>(yy) * sw + xx) * 4 + c]);
                };
                const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
                const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
                out[(static_cast<std::size_t>(y) * tw + x) * 4 + c] =
                    static_cast<unsigned char>(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    }
    return out;
}

TEST(PictureResize, ScalesSourceIntoTheTargetsSize) {
    struct Case {
        int sw, sh, tw, th;
    };
    for (const Case c : {Case{7, 5, 13, 3}, Case{2, 1, 8, 1}, Case{1, 2, 1, 9}, Case{31, 17, 9, 8},
                         Case{1, 1, 4, 3}, Case{6, 6, 6, 6}, Case{5, 4, 1, 1}}) {
        PictureHandle source, target;
        ASSERT_NE(DISetContent(source.get(), c.sw, c.sh, 32), 0);
        ASSERT_NE(DISetContent(target.get(), c.tw, c.th, 32), 0);
        const Bytes input = noise(static_cast<std::size_t>(c.sw) * c.sh * 4);
        fill(source.get(), input);
        ASSERT_NE(DIImageResize(target.get(), source.get(), IMAGE_INTERPOLATION_BILINEAR), 0);
        EXPECT_EQ(DIGetWidth(target.get()), c.tw);
        EXPECT_EQ(DIGetHeight(target.get()), c.th);
        EXPECT_EQ(pixelsOf(source.get()), input) << "the source is only read";
        const Bytes expect = referenceResize(input, c.sw, c.sh, c.tw, c.th);
        const Bytes got = pixelsOf(target.get());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_NEAR(got[i], expect[i], 1)
                << c.sw << "x" << c.sh << " -> " << c.tw << "x" << c.th << " byte " << i;
        }
        if (c.sw == c.tw && c.sh == c.th) {
            EXPECT_EQ(got, input) << "same size is a copy";
        }
    }
}

TEST(PictureResize, RampsAndEdgesExactly) {
    // 256 steps halved: each target pixel is the mean of two neighbours, rounded half up.
    PictureHandle source, target;
    ASSERT_NE(DISetContent(source.get(), 256, 1, 32), 0);
    Bytes ramp(256 * 4);
    for (int x = 0; x < 256; ++x)
        for (int c = 0; c < 4; ++c)
            ramp[x * 4 + c] = static_cast<unsigned char>(c == 3 ? 255 - x : x);
    fill(source.get(), ramp);
    ASSERT_NE(DISetContent(target.get(), 128, 1, 32), 0);
    ASSERT_NE(DIImageResize(target.get(), source.get(), IMAGE_INTERPOLATION_BILINEAR), 0);
    const Bytes half = pixelsOf(target.get());
    for (int x = 0; x < 128; ++x) {
        EXPECT_EQ(half[x * 4], 2 * x + 1) << x;
        EXPECT_EQ(half[x * 4 + 3], 255 - 2 * x - 1 + 1) << x;  // (a + a - 1) / 2 rounds up
    }
    // Enlarging 0 | 255 four times: the outer quarter pixels clamp to the edge values.
    ASSERT_NE(DISetContent(source.get(), 2, 1, 32), 0);
    fill(source.get(), {0, 0, 0, 0, 255, 255, 255, 255});
    ASSERT_NE(DISetContent(target.get(), 8, 1, 32), 0);
    ASSERT_NE(DIImageResize(target.get(), source.get(), IMAGE_INTERPOLATION_BILINEAR), 0);
    const Bytes wide = pixelsOf(target.get());
    const int expect[8] = {0, 0, 32, 96, 159, 223, 255, 255};
    for (int x = 0; x < 8; ++x)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(wide[x * 4 + c], expect[x]) << x;
}

// The resize in plain integers, one target pixel at a time: weights in 1/2048 (the
// fraction of the source position, rounded), each source row filtered to 1/128 of a
// level ((a * wa + b * wb + 8) >> 4), then two filtered rows blended and rounded
// ((top * wa + bottom * wb + 2^17) >> 18).
Bytes integerResize(const Bytes& src, int sw, int sh, int tw, int th) {
    struct Tap {
        int a, b, w;
    };
    auto tap = [](int i, int target, int source) {
        const double s = (i + 0.5) * (static_cast<double>(source) / target) - 0.5;
        if (s <= 0) return Tap{0, 0, 0};
        const int base = static_cast<int>(std::floor(s));
        if (base >= source - 1) return Tap{source - 1, source - 1, 0};
        return Tap{base, base + 1, static_cast<int>((s - base) * 2048 + 0.5)};
    };
    Bytes out(static_cast<std::size_t>(tw) * th * 4);
    for (int y = 0; y < th; ++y) {
        const Tap ty = tap(y, th, sh);
        for (int x = 0; x < tw; ++x) {
            const Tap tx = tap(x, tw, sw);
            for (int c = 0; c < 4; ++c) {
                auto row = [&](int yy) {
                    const unsigned char* r = &src[static_cast<std::size_t>(yy) * sw * 4];
                    return (r[tx.a * 4 + c] * (2048 - tx.w) + r[tx.b * 4 + c] * tx.w + 8) >> 4;
                };
                out[(static_cast<std::size_t>(y) * tw + x) * 4 + c] = static_cast<unsigned char>(
                    (row(ty.a) * (2048 - ty.w) + row(ty.b) * ty.w + (1 << 17)) >> 18);
            }
        }
    }
    return out;
}

// Each vector path gives the plain integers to the bit: shrinking and enlarging, widths
// that leave tails after the vector steps, one-pixel sources and extreme bytes.
TEST(PictureResize, EveryVectorPathMatchesThePlainIntegers) {
    struct Case {
        int sw, sh, tw, th;
    };
    const Case cases[] = {{1920, 12, 1280, 8}, {64, 48, 193, 107}, {37, 29, 35, 31},
                          {1, 5, 9, 3},        {5, 1, 1, 7},       {2, 3, 37, 2},
                          {300, 2, 7, 11},     {17, 17, 16, 18}};
    for (VectorPath path : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!vectorPathAvailable(path)) continue;
        pinVectorPathForTests(path);
        for (const Case c : cases) {
            PictureHandle source, target;
            ASSERT_NE(DISetContent(source.get(), c.sw, c.sh, 32), 0);
            ASSERT_NE(DISetContent(target.get(), c.tw, c.th, 32), 0);
            Bytes input = noise(static_cast<std::size_t>(c.sw) * c.sh * 4);
            // Runs of 0 and 255 so the sums reach both ends of their range.
            for (std::size_t i = 0; i < input.size() / 3; ++i) input[i] = (i / 24) % 2 ? 255 : 0;
            fill(source.get(), input);
            ASSERT_NE(DIImageResize(target.get(), source.get(), IMAGE_INTERPOLATION_BILINEAR), 0);
            ASSERT_EQ(pixelsOf(target.get()), integerResize(input, c.sw, c.sh, c.tw, c.th))
                << (path == VectorPath::Avx2 ? "avx2 " : "baseline ") << c.sw << "x" << c.sh
                << " -> " << c.tw << "x" << c.th;
        }
    }
    unpinVectorPathForTests();
}

TEST(PictureResize, EmptyPicturesAndOtherModesLeaveTheTarget) {
    PictureHandle empty, target, source;
    ASSERT_NE(DISetContent(target.get(), 3, 2, 32), 0);
    ASSERT_NE(DISetContent(source.get(), 2, 2, 32), 0);
    fill(target.get(), Bytes(24, 0x77));
    fill(source.get(), Bytes(16, 0x11));
    // An empty picture on either side makes the call fail, and an empty target is not given a size
    // by it.
    EXPECT_EQ(DIImageResize(target.get(), empty.get(), IMAGE_INTERPOLATION_BILINEAR), 0);
    EXPECT_EQ(DIImageResize(empty.get(), source.get(), IMAGE_INTERPOLATION_BILINEAR), 0);
    EXPECT_EQ(DIGetWidth(empty.get()), 0);
    // A mode other than bilinear is refused, and the target must still hold its filling of 0x77
    // afterwards.
    EXPECT_EQ(DIImageResize(target.get(), source.get(), static_cast<IMAGE_INTERPOLATION>(1)), 0);
    EXPECT_EQ(pixelsOf(target.get()), Bytes(24, 0x77));
    EXPECT_EQ(DIGetWidth(target.get()), 3);
    // A picture may be its own source; as the size is the same, its bytes stay as they were.
    EXPECT_NE(DIImageResize(target.get(), target.get(), IMAGE_INTERPOLATION_BILINEAR), 0);
    EXPECT_EQ(pixelsOf(target.get()), Bytes(24, 0x77));
}

}  // namespace
