// The command-line host end to end: runs the built morvane binary and checks its output,
// files and exit codes. Checks that need an effect pick one the factory creates, so they
// hold whichever effects the library has.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "effects/effect_pictures.h"
#include "plugin/catalogue.h"
#include "plugin/factory.h"
#include "framework/picture_codec.h"
#include "framework/utf8.h"
#include "support/catalogue_fixture.h"

using namespace morvane;

namespace {

const std::string kTmp = MORVANE_TEST_TMP_DIR;

struct Result {
    int code = -1;
    std::string out, err;
};

std::string readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void writeAll(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary);
    f << data;
}

// Runs morvane with args, stdin fed from data; stdout and stderr captured through files.
// A fileSizeLimit above 0 caps the size of any file it writes (RLIMIT_FSIZE, as `ulimit -f`
// does), so writes past it fail as on a full disk.
Result morvane(const std::vector<std::string>& args, const std::string& input = "",
               rlim_t fileSizeLimit = 0) {
    mkdir(kTmp.c_str(), 0755);
    const std::string in = kTmp + "/stdin", out = kTmp + "/stdout", err = kTmp + "/stderr";
    writeAll(in, input);
    std::vector<char*> argv;
    std::string program = MORVANE_CLI_PATH;
    argv.push_back(&program[0]);
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fi = open(in.c_str(), O_RDONLY);
        const int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fi < 0 || fo < 0 || fe < 0) _exit(127);
        dup2(fi, 0), dup2(fo, 1), dup2(fe, 2);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        if (fileSizeLimit > 0 && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Result r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.code = WEXITSTATUS(status);
    r.out = readAll(out);
    r.err = readAll(err);
    return r;
}

std::string describe(const std::vector<std::string>& args, const Result& r) {
    std::string s = "morvane";
    for (const auto& a : args) s += " " + a;
    return s + "\n  exit " + std::to_string(r.code) + "\n  stderr: " + r.err;
}

// One line naming the program, as every failure message is.
void expectOneLine(const Result& r, const std::string& what) {
    EXPECT_EQ(r.err.rfind("morvane: ", 0), 0u) << what;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string nameOf(const _tagEffectPluginsInfo& r) {
    std::string s;
    wideToUtf8(r.name, s);
    return s;
}

std::vector<int> factoryIds() {
    std::vector<int> ids(kMaxEffectId);
    ids.resize(listFactoryIds(ids.data(), ids.size()));
    return ids;
}

// A small input picture written with libpng's simple interface.
std::string smallPicture(int w, int h) {
    mkdir(kTmp.c_str(), 0755);
    const std::string path =
        kTmp + "/input-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(i * 37 + 11);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_BGRA;
    EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr), 0);
    return path;
}

DecodedPicture decode(const std::string& path) {
    DecodedPicture d;
    EXPECT_TRUE(decodePictureFile(path.c_str(), d)) << path;
    return d;
}

TEST(Cli, ListPrintsEveryCatalogueRecord) {
    const Result r = morvane({"list"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Compared with the catalogue as written down in the test data, not with the library's
    // own table.
    const std::vector<cataloguefixture::Record> written = cataloguefixture::load();
    ASSERT_EQ(written.size(), static_cast<std::size_t>(kCatalogueSize));
    std::istringstream lines(r.out);
    std::string line;
    std::size_t n = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int index = -1, id = -1;
        std::string rest;
        fields >> index >> id >> std::ws;
        std::getline(fields, rest);
        ASSERT_LT(n, written.size());
        EXPECT_EQ(index, written[n].index) << line;
        EXPECT_EQ(id, written[n].id) << line;
        // The name (names may hold spaces), padding, then the parameter count.
        const std::size_t lastSpace = rest.find_last_of(' ');
        ASSERT_NE(lastSpace, std::string::npos) << line;
        const std::size_t nameEnd = rest.find_last_not_of(' ', lastSpace);
        EXPECT_EQ(rest.substr(0, nameEnd == std::string::npos ? 0 : nameEnd + 1), written[n].name)
            << line;
        EXPECT_EQ(rest.substr(lastSpace + 1), std::to_string(written[n].paramCount)) << line;
        ++n;
    }
    EXPECT_EQ(n, written.size());

    const Result json = morvane({"list", "--json"});
    ASSERT_EQ(json.code, 0);
    EXPECT_EQ(json.out.front(), '[');
    std::size_t ids = 0;
    for (std::size_t p = 0; (p = json.out.find("\"id\": ", p)) != std::string::npos; ++p) ++ids;
    EXPECT_EQ(ids, static_cast<std::size_t>(kCatalogueSize));
}

TEST(Cli, UsageErrorsExitTwoWithOneLine) {
    const std::string id = std::to_string(g_arEffectPluginsInfo[0].effectId);
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {"list", "--bogus"},
        {"params"},
        {"params", id, "extra"},
        {"render", id},
        {"render", id, "-o"},
        {"render", id, "-o", "x.png", "--frames", "0"},
        {"render", id, "-o", "x.png", "--frames", "many"},
        {"render", id, "-o", "x.png", "--fps", "fast"},
        {"render", id, "-o", "x.png", "--fps", "0"},
        {"render", id, "-o", "x.png", "--fps", "-25"},
        {"render", id, "-o", "x.png", "--fps", "nan"},
        {"render", id, "-o", "x.png", "--fps", "inf"},
        {"stream", id, "--size", "8x8", "--fps", "1e999"},
        {"render", id, "-o", "x.png", "--all-frames", "--bogus"},
        {"stream", id},
        {"stream", id, "--size", "12"},
        {"stream", id, "--size", "12x-4"},
        {"gallery"},
        {"picture"},
    };
    for (const auto& args : cases) {
        const Result r = morvane(args);
        EXPECT_EQ(r.code, 2) << describe(args, r);
        expectOneLine(r, describe(args, r));
    }
}

TEST(Cli, InputErrorsExitOneNamingWhatWasWrong) {
    const std::string id = std::to_string(g_arEffectPluginsInfo[0].effectId);
    const std::string missing = kTmp + "/no-such-picture.png";
    const std::string damaged = kTmp + "/damaged.png";
    std::string bytes = readAll(smallPicture(8, 8));
    writeAll(damaged, bytes.substr(0, bytes.size() / 2));
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const Case cases[] = {
        {{"params", "NoSuchEffect"}, "NoSuchEffect"},
        {{"render", "5000", "-o", "x.png"}, "5000"},
        {{"render", id, "-i", missing, "-o", "x.png"}, missing},
        {{"render", id, "-i", damaged, "-o", "x.png"}, damaged},
        {{"gallery", "-i", damaged, "-o", kTmp + "/g"}, damaged},
        {{"render", id, "-i", smallPicture(8, 8), "-o", "x.png", "--pictures",
          std::string(2000, 'p')},
         "too long"},
        {{"picture", "-o", kTmp + "/no-such-folder/p.png"}, "no-such-folder"},
    };
    for (const Case& c : cases) {
        const Result r = morvane(c.args);
        EXPECT_EQ(r.code, 1) << describe(c.args, r);
        expectOneLine(r, describe(c.args, r));
        EXPECT_NE(r.err.find(c.named), std::string::npos) << describe(c.args, r);
    }
}

TEST(Cli, BuiltInPictureIsADeterministicScene) {
    const std::string a = kTmp + "/builtin-a.png", b = kTmp + "/builtin-b.png";
    ASSERT_EQ(morvane({"picture", "-o", a}).code, 0);
    ASSERT_EQ(morvane({"picture", "-o", b}).code, 0);
    const DecodedPicture p = decode(a);
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    EXPECT_EQ(readAll(a), readAll(b));
    auto at = [&](int x, int y, int c) {
        return p.pixels[(static_cast<std::size_t>(y) * 1280 + x) * 4 + c];
    };
    EXPECT_GT(at(100, 10, 0), at(100, 10, 2)) << "blue sky at the top";
    EXPECT_EQ(at(100, 10, 3), 255);
    // The grey ramp near the bottom rises from black to white.
    EXPECT_LT(at(60, 695, 1), 20);
    EXPECT_GT(at(1220, 695, 1), 235);
}

TEST(Cli, EffectsTheLibraryLacksFailCleanly) {
    const std::vector<int> ids = factoryIds();
    const _tagEffectPluginsInfo* lacking = nullptr;
    for (const auto& r : g_arEffectPluginsInfo)
        if (!std::binary_search(ids.begin(), ids.end(), r.effectId)) {
            lacking = &r;
            break;
        }
    if (lacking == nullptr) GTEST_SKIP() << "the factory creates every catalogue effect";
    const std::string name = nameOf(*lacking), id = std::to_string(lacking->effectId);
    const std::string input = smallPicture(8, 8);
    const std::vector<std::vector<std::string>> cases = {
        {"params", name},
        {"params", id},
        {"render", name, "-i", input, "-o", kTmp + "/lacking.png"},
        {"stream", id, "--size", "8x8"},
    };
    for (const auto& args : cases) {
        const Result r = morvane(args, std::string(8 * 8 * 4, '\0'));
        EXPECT_EQ(r.code, 1) << describe(args, r);
        EXPECT_NE(r.err.find(id), std::string::npos) << describe(args, r);
        EXPECT_NE(r.err.find(name), std::string::npos) << describe(args, r);
        EXPECT_TRUE(r.out.empty()) << describe(args, r);
    }
}

TEST(Cli, DuplicatedNamesPickTheFirstRecordAndSaySo) {
    for (int i = 0; i < kCatalogueSize; ++i)
        for (int j = i + 1; j < kCatalogueSize; ++j) {
            const std::string a = nameOf(g_arEffectPluginsInfo[i]);
            if (lower(a) != lower(nameOf(g_arEffectPluginsInfo[j]))) continue;
            const std::string first = std::to_string(g_arEffectPluginsInfo[i].effectId);
            const Result r = morvane({"params", lower(a)});
            EXPECT_NE(r.err.find("using the first, id " + first), std::string::npos) << r.err;
            return;
        }
    GTEST_SKIP() << "no name is held by two records";
}

// ---- with an effect the factory creates ----

class CliWithEffect : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<int> ids = factoryIds();
        if (ids.empty()) GTEST_SKIP() << "the factory creates no effect yet";
        // Prefer a catalogued effect with parameters, so --set can be checked.
        id_ = ids[0];
        for (int id : ids) {
            const _tagEffectPluginsInfo* r = findCatalogueRecord(id);
            if (r != nullptr && r->paramCount > 0 && !MorvaneIsTimeRelatedEffect(id)) {
                id_ = id;
                record_ = r;
                break;
            }
        }
    }
    std::string id() const { return std::to_string(id_); }

    int id_ = 0;
    const _tagEffectPluginsInfo* record_ = nullptr;
};

TEST_F(CliWithEffect, ParamsDescribesEachParameter) {
    const Result r = morvane({"params", id()});
    ASSERT_EQ(r.code, 0) << r.err;
    if (record_ == nullptr) return;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1 + record_->paramCount) << r.out;
    const Result byName = morvane({"params", lower(nameOf(*record_))});
    EXPECT_EQ(byName.out, r.out);
    const Result json = morvane({"params", id(), "--json"});
    ASSERT_EQ(json.code, 0);
    EXPECT_NE(json.out.find("\"kind\": "), std::string::npos);
}

TEST_F(CliWithEffect, RenderWritesTheLastFrameOrEveryFrame) {
    const std::string input = smallPicture(24, 16);
    const std::string out = kTmp + "/render.png";
    std::remove(out.c_str());
    Result r = morvane({"render", id(), "-i", input, "-o", out, "--frames", "2", "--fps", "30"});
    ASSERT_EQ(r.code, 0) << r.err;
    const DecodedPicture p = decode(out);
    EXPECT_EQ(p.width, 24);
    EXPECT_EQ(p.height, 16);

    r = morvane({"render", id(), "-i", input, "-o", kTmp + "/frame-%03d.png", "--frames", "3",
                 "--all-frames"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* f : {"/frame-000.png", "/frame-001.png", "/frame-002.png"})
        EXPECT_EQ(decode(kTmp + f).width, 24) << f;

    // The built-in picture when no input is given.
    r = morvane({"render", id(), "-o", kTmp + "/builtin.jpg"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(decode(kTmp + "/builtin.jpg").width, 1280);
}

TEST_F(CliWithEffect, SettingsAreCheckedAgainstTheParameterRanges) {
    if (record_ == nullptr) GTEST_SKIP() << "no catalogued effect with parameters";
    const std::string input = smallPicture(8, 8);
    const Result json = morvane({"params", id(), "--json"});
    ASSERT_EQ(json.code, 0);
    // The first parameter's maximum, read from the JSON description.
    const std::size_t at = json.out.find("\"max\": ");
    ASSERT_NE(at, std::string::npos);
    const double maximum = std::stod(json.out.substr(at + 7));
    const std::string out = kTmp + "/set.png";
    const Result inRange =
        morvane({"render", id(), "-i", input, "-o", out, "--set", "0=" + std::to_string(maximum)});
    EXPECT_EQ(inRange.code, 0) << inRange.err;
    struct Case {
        std::string setting;
        int code;
    };
    for (const Case& c : {Case{"0=" + std::to_string(maximum + 1), 1}, Case{"nosuchparameter=1", 1},
                          Case{"0=abc", 1}, Case{"0=nan", 1}, Case{"noequals", 2}}) {
        const Result r = morvane({"render", id(), "-i", input, "-o", out, "--set", c.setting});
        EXPECT_EQ(r.code, c.code) << c.setting << ": " << r.err;
        expectOneLine(r, c.setting);
    }
}

TEST_F(CliWithEffect, StreamPassesWholeFramesThrough) {
    const int w = 7, h = 5;
    const std::size_t frame = static_cast<std::size_t>(w) * h * 4;
    std::string input(frame * 3, '\0');
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i * 13);
    Result r = morvane({"stream", id(), "--size", "7x5"}, input);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.size(), frame * 3);

    // An input that ends inside a frame: the whole frames come out, then exit 1.
    r = morvane({"stream", id(), "--size", "7x5"}, input.substr(0, frame + 10));
    EXPECT_EQ(r.code, 1);
    expectOneLine(r, "cut stream");
    EXPECT_EQ(r.out.size(), frame);

    r = morvane({"stream", id(), "--size", "7x5"}, "");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.out.empty());

    // A size the factory refuses.
    r = morvane({"stream", id(), "--size", "0x5"}, input);
    EXPECT_EQ(r.code, 1);
    expectOneLine(r, "0x5");
    EXPECT_NE(r.err.find("0x5"), std::string::npos) << r.err;
}

TEST(Cli, GalleryShowsEveryEffectTheFactoryCreates) {
    const std::string dir = kTmp + "/gallery/nested";
    const Result r = morvane({"gallery", "-i", smallPicture(20, 12), "-o", dir, "--frames", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, dir + "/index.html\n");
    const std::string html = readAll(dir + "/index.html");
    EXPECT_NE(html.find("src=\"source.png\""), std::string::npos);
    // With the library's own picture set no tile lacks its pictures.
    EXPECT_EQ(html.find("class=\"missing\""), std::string::npos);
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_EQ(decode(dir + "/source.png").width, 20);
    const std::vector<int> ids = factoryIds();
    std::size_t shown = 0;
    for (std::size_t p = 0; (p = html.find("<figure>", p)) != std::string::npos; ++p) ++shown;
    EXPECT_EQ(shown, ids.size() + 1);
    for (int id : ids) {
        const std::string file = "effect-" + std::to_string(id) + ".png";
        EXPECT_NE(html.find("src=\"" + file + "\""), std::string::npos) << id;
        EXPECT_EQ(decode(dir + "/" + file).height, 12) << id;
    }
}

// ---- the command line itself ----

TEST(Cli, VersionAndEveryCommandsHelp) {
    const Result v = morvane({"--version"});
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.out, std::string("morvane ") + MORVANE_VERSION + "\n");
    const std::string id = std::to_string(g_arEffectPluginsInfo[0].effectId);
    const std::vector<std::vector<std::string>> cases = {
        {"list", "--help"},    {"params", "--help"},
        {"render", "--help"},  {"render", id, "-o", "x.png", "--frames", "0", "-h"},
        {"stream", "--help"},  {"gallery", "--help"},
        {"picture", "--help"}, {"help", "render"},
    };
    for (const auto& args : cases) {
        const Result r = morvane(args);
        const std::string command = args[0] == "help" ? args[1] : args[0];
        EXPECT_EQ(r.code, 0) << describe(args, r);
        EXPECT_EQ(r.out.rfind("usage: morvane " + command, 0), 0u) << describe(args, r) << r.out;
        EXPECT_TRUE(r.err.empty()) << describe(args, r);
    }
    // --help as the value of an option is that value.
    const Result value = morvane({"render", id, "-o", "--help", "--frames", "0"});
    EXPECT_EQ(value.code, 2) << value.err;
}

// A JPEG of four-colour (CMYK) samples.
void writeCmykJpeg(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 8;
    c.image_height = 8;
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(8 * 4, 100);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

TEST(Cli, ReadErrorsNameTheirCause) {
    const std::string dir = kTmp + "/unreadable";
    mkdir(dir.c_str(), 0755);
    const std::string text = dir + "/notes.png", cut = dir + "/cut.png", wide = dir + "/wide.png";
    const std::string cmyk = dir + "/cmyk.jpg";
    writeAll(text, "just some words\n");
    const std::string whole = readAll(smallPicture(16, 16));
    writeAll(cut, whole.substr(0, whole.size() - 20));
    // One pixel wider than the cap, written whole with libpng.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 16385;
    image.height = 1;
    image.format = PNG_FORMAT_GRAY;
    const std::vector<unsigned char> row(16385, 7);
    ASSERT_NE(png_image_write_to_file(&image, wide.c_str(), 0, row.data(), 0, nullptr), 0);
    writeCmykJpeg(cmyk);
    struct Case {
        std::string path, cause;
    };
    const Case cases[] = {
        {dir + "/absent.png", "no such file"},
        {dir, "it is a folder"},
        {text, "not a PNG or JPEG picture"},
        {cut, "damaged or truncated"},
        {wide, "16385x1, larger than the cap of 16384 pixels"},
        {cmyk, "CMYK JPEG"},
    };
    const std::string id = std::to_string(g_arEffectPluginsInfo[0].effectId);
    for (const Case& c : cases) {
        const std::vector<std::string> args = {"render", id, "-i", c.path, "-o", kTmp + "/x.png"};
        const Result r = morvane(args);
        EXPECT_EQ(r.code, 1) << describe(args, r);
        expectOneLine(r, describe(args, r));
        EXPECT_NE(r.err.find("cannot read " + c.path + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
    }
}

std::set<std::string> folderEntries(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// A failed write leaves what was at the path as it was, byte for byte, and leaves no
// temporary file behind; a device is written in place and never removed.
TEST_F(CliWithEffect, FailedWritesLoseNothing) {
    const std::string dir = kTmp + "/writes";
    mkdir(dir.c_str(), 0755);
    const std::string old = "the picture that was here\n";
    const std::string kept = dir + "/kept.png", frame = dir + "/frame-0000.png";
    struct Case {
        std::vector<std::string> args;
        rlim_t limit;
        std::string target;  // a regular file holding old before the run
    };
    // The built-in picture encodes to far more than 16 KiB.
    const Case cases[] = {
        {{"render", id(), "-o", kept}, 16384, kept},
        {{"render", id(), "-o", dir + "/kept.jpg"}, 16384, dir + "/kept.jpg"},
        {{"render", id(), "-o", dir + "/frame-%04d.png", "--frames", "2", "--all-frames"},
         16384,
         frame},
        {{"picture", "-o", kept}, 16384, kept},
        {{"render", id(), "-o", "/dev/full"}, 0, ""},
    };
    for (const Case& c : cases) {
        for (const std::string& n : folderEntries(dir))
            if (n != "." && n != "..") std::remove((dir + "/" + n).c_str());
        if (!c.target.empty()) writeAll(c.target, old);
        const std::set<std::string> before = folderEntries(dir);
        const Result r = morvane(c.args, "", c.limit);
        EXPECT_EQ(r.code, 1) << describe(c.args, r);
        expectOneLine(r, describe(c.args, r));
        EXPECT_NE(r.err.find("cannot write "), std::string::npos) << r.err;
        if (!c.target.empty()) {
            EXPECT_EQ(readAll(c.target), old) << describe(c.args, r);
        }
        EXPECT_EQ(folderEntries(dir), before) << describe(c.args, r);
    }
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0) << "the device node is gone";
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    // Written whole, a file replaces what was there and keeps its permissions; a device
    // takes the bytes in place.
    writeAll(kept, old);
    ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
    Result r = morvane({"render", id(), "-i", smallPicture(8, 8), "-o", kept});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(decode(kept).width, 8);
    ASSERT_EQ(stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    r = morvane({"render", id(), "-o", "/dev/null"});
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// The picture names of the first effect with one picture, and of one with a 16:9 and a
// 4:3 version (first names of each).
const EffectPictures& singlePictureEffect() { return kEffectPictures[0]; }
const EffectPictures& aspectPictureEffect() { return kCamcorderPictures; }

std::string name(const wchar_t* w) {
    std::string s;
    wideToUtf8(w, s);
    return s;
}

// A picture folder (holding Merge/) with links to the library's own pictures, less some.
std::string partialPictureFolder(const std::string& dir, const std::set<std::string>& without) {
    const std::string merge = dir + "/Merge", set = std::string(MORVANE_TEST_PICTURES) + "/Merge";
    mkdir(dir.c_str(), 0755);
    mkdir(merge.c_str(), 0755);
    for (const std::string& n : folderEntries(merge))
        if (n != "." && n != "..") std::remove((merge + "/" + n).c_str());
    for (const std::string& n : folderEntries(set))
        if (n[0] != '.' && !without.count(n))
            symlink((set + "/" + n).c_str(), (merge + "/" + n).c_str());
    return dir;
}

TEST(Cli, MissingPicturesAreReportedInOneLine) {
    const EffectPictures& one = singlePictureEffect();
    const EffectPictures& pair = aspectPictureEffect();
    const std::string oneId = std::to_string(one.effectId), pairId = std::to_string(pair.effectId);
    const std::string absent = kTmp + "/no-pictures-here";
    const std::string partial =
        partialPictureFolder(kTmp + "/partial-pictures",
                             {name(one.names[0]), name(pair.names[0]), name(pair.classic[1])});
    const std::string input = smallPicture(8, 8);
    const std::string out = kTmp + "/pictures-out.png";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> named;  // empty: nothing is said
    };
    const Case cases[] = {
        {{"render", oneId, "-i", input, "-o", out, "--pictures", absent},
         {absent + "/Merge does not exist", oneId}},
        {{"render", oneId, "-i", input, "-o", out, "--pictures", partial},
         {partial + "/Merge lacks " + name(one.names[0]), oneId}},
        {{"stream", pairId, "--size", "16x9", "--pictures", partial},
         {partial + "/Merge lacks " + name(pair.names[0]) + ";", pairId}},
        {{"stream", pairId, "--size", "16x12", "--pictures", partial},
         {partial + "/Merge lacks " + name(pair.classic[1]) + ";", pairId}},
        {{"render", "25", "-i", input, "-o", out, "--pictures", absent},
         {absent + "/Merge does not exist"}},
        {{"render", oneId, "-i", input, "-o", out}, {}},
        {{"render", oneId, "-i", input, "-o", out, "--frames", "5"}, {}},
    };
    for (const Case& c : cases) {
        const Result r = morvane(c.args);
        EXPECT_EQ(r.code, 0) << describe(c.args, r);
        if (c.named.empty()) {
            EXPECT_TRUE(r.err.empty()) << describe(c.args, r);
            continue;
        }
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << describe(c.args, r);
        EXPECT_EQ(r.err.rfind("morvane: warning: picture folder ", 0), 0u) << r.err;
        for (const std::string& n : c.named)
            EXPECT_NE(r.err.find(n), std::string::npos) << n << " in " << r.err;
    }
}

TEST(Cli, GalleryMarksTheTilesWithoutTheirPictures) {
    // 20x12 is not 16:9: the overlays use their 4:3 versions.
    const EffectPictures& one = singlePictureEffect();
    const EffectPictures& pair = aspectPictureEffect();
    const std::string folder =
        partialPictureFolder(kTmp + "/gallery-pictures",
                             {name(one.names[0]), name(pair.classic[0]), name(pair.names[1])});
    const std::string dir = kTmp + "/gallery-marked";
    const Result r = morvane(
        {"gallery", "-i", smallPicture(20, 12), "-o", dir, "--frames", "1", "--pictures", folder});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(
        r.err.find(folder + "/Merge lacks " + name(one.names[0]) + ", " + name(pair.classic[0])),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("2 effects"), std::string::npos) << r.err;
    const std::string html = readAll(dir + "/index.html");
    std::set<int> marked;
    for (std::size_t p = 0; (p = html.find("class=\"missing\" loading", p)) != std::string::npos;
         ++p)
        marked.insert(std::stoi(html.substr(html.find("alt=\"", p) + 5)));
    EXPECT_EQ(marked, (std::set<int>{one.effectId, pair.effectId}));
    EXPECT_NE(html.find("missing: " + name(pair.classic[0]) + ")"), std::string::npos);

    // With no folder at all every picture effect the factory creates is marked.
    const Result none = morvane({"gallery", "-i", smallPicture(20, 12), "-o", dir, "--frames", "1",
                                 "--pictures", kTmp + "/no-pictures-here"});
    ASSERT_EQ(none.code, 0) << none.err;
    EXPECT_EQ(std::count(none.err.begin(), none.err.end(), '\n'), 1) << none.err;
    const std::string all = readAll(dir + "/index.html");
    const std::vector<int> ids = factoryIds();
    for (const EffectPictures& p : kEffectPictures)
        if (std::binary_search(ids.begin(), ids.end(), p.effectId)) {
            EXPECT_NE(all.find("class=\"missing\" loading=\"lazy\" alt=\"" +
                               std::to_string(p.effectId) + "\""),
                      std::string::npos)
                << p.effectId;
        }
}

// Runs morvane with its standard error on a terminal; returns what the terminal showed.
std::string onTerminal(const std::vector<std::string>& args, int& code) {
    std::vector<std::string> copy = args;
    std::string program = MORVANE_CLI_PATH;
    std::vector<char*> argv{&program[0]};
    for (std::string& a : copy) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);  // only standard error stays on the terminal
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string shown;
    char buf[4096];
    ssize_t n;
    while (pid > 0 && (n = read(master, buf, sizeof buf)) > 0)
        shown.append(buf, static_cast<std::size_t>(n));
    int status = 0;
    code =
        pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (master >= 0) close(master);
    return shown;
}

TEST_F(CliWithEffect, LongRendersShowProgressOnATerminal) {
    const std::vector<std::string> args = {
        "render", id(), "-i", smallPicture(8, 8), "-o", kTmp + "/progress.png", "--frames", "30"};
    int code = -1;
    const std::string shown = onTerminal(args, code);
    EXPECT_EQ(code, 0) << shown;
    EXPECT_NE(shown.find("render: frame 1/30"), std::string::npos) << shown;
    EXPECT_NE(shown.find("render: frame 30/30"), std::string::npos) << shown;
    // Off a terminal, nothing.
    const Result r = morvane(args);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.err.empty()) << r.err;
}

}  // namespace
