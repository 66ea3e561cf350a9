// The command-line host end to end: runs the built morvane binary and checks its output,
// files and exit codes. Checks that need an effect pick one the factory creates, so they
// hold whichever effects the library has.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <png.h>

#include "framework/catalogue.h"
#include "framework/factory.h"
#include "framework/picture_codec.h"
#include "framework/utf8.h"
#include "support/catalogue_fixture.h"

using namespace morvane;

namespace {

// Scratch directory for all the tests. Files in it have fixed names, and each run of the program
// overwrites stdin, stdout and stderr here, so runs must follow one another and never overlap. It
// is created with a plain mkdir, which makes one level: its parent must already exist.
const std::string kTmp = MORVANE_TEST_TMP_DIR;

// code keeps -1 when the fork or wait fails or a signal ends the program, so a crash can't pass
// for an expected exit code of 0, 1 or 2.
struct Result {
    int code = -1;
    std::string out, err;
};

// A file that can't be opened reads as an empty string. Binary mode keeps the bytes as they are,
// which the stream test needs for its frame sizes.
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
Result morvane(const std::vector<std::string>& args, const std::string& input = "") {
    // The result is ignored because the directory normally exists already from an earlier call.
    mkdir(kTmp.c_str(), 0755);
    // With files instead of pipes the program can write any amount without blocking, so the parent
    // may simply wait for the exit and read both outputs afterwards.
    const std::string in = kTmp + "/stdin", out = kTmp + "/stdout", err = kTmp + "/stderr";
    writeAll(in, input);
    // execv takes writable char pointers and a closing null. The pointers lead into program and
    // copy, so neither may change or go out of scope before the exec; the forked child has its own
    // copy of both at the same addresses.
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
        // 127 marks a child that never became the program, a code no test expects. _exit is used
        // because exit would flush the stdio buffers inherited from the test process and print
        // their contents twice.
        if (fi < 0 || fo < 0 || fe < 0) _exit(127);
        dup2(fi, 0), dup2(fo, 1), dup2(fe, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Result r;
    int status = 0;
    // WEXITSTATUS has a meaning only after a normal exit, hence the WIFEXITED test before it.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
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
    // Searching backwards from position 0 can match only at the start, so this is a prefix test: 0
    // if the message begins with the program name, npos otherwise.
    EXPECT_EQ(r.err.rfind("morvane: ", 0), 0u) << what;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what;
}

std::string lower(std::string s) {
    // The cast is needed because tolower is undefined for negative values, which bytes of UTF-8
    // names have where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Catalogue names are wide strings; converting them to UTF-8 lets them be compared byte for byte
// with the program's output and passed as arguments.
std::string nameOf(const _tagEffectPluginsInfo& r) {
    std::string s;
    wideToUtf8(r.name, s);
    return s;
}

// Makes room for kMaxEffectId ids, then cuts the vector to the number the factory reports having
// written.
std::vector<int> factoryIds() {
    std::vector<int> ids(kMaxEffectId);
    ids.resize(listFactoryIds(ids.data(), ids.size()));
    return ids;
}

// A small input picture written with libpng's simple interface.
std::string smallPicture(int w, int h) {
    mkdir(kTmp.c_str(), 0755);
    const std::string path = kTmp + "/input-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    // A repeatable pattern with varying alpha: the first pixel is 11, 48, 85, 122. As 37 is odd,
    // the 256 bytes of an 8x8 picture take each byte value once.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(i * 37 + 11);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_BGRA;
    // A row stride of 0 tells libpng the rows are tightly packed. The check is an EXPECT because
    // the ASSERT macros return without a value and so can't be used in a function that returns
    // one.
    EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr), 0);
    return path;
}

DecodedPicture decode(const std::string& path) {
    DecodedPicture d;
    // A failure is recorded with the path, but the caller still gets d, so its size checks run on
    // whatever d then holds.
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
        EXPECT_EQ(rest.substr(0, nameEnd == std::string::npos ? 0 : nameEnd + 1), written[n].name) << line;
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
    // A real catalogue id, so what is wrong in each case is the command line. The factory may not
    // create this effect, and 2 is still expected, so usage has to be checked before the effect is
    // created.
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
    // Keeping the first half leaves a file that starts as a PNG but has lost its end, including
    // the closing chunk.
    std::string bytes = readAll(smallPicture(8, 8));
    writeAll(damaged, bytes.substr(0, bytes.size() / 2));
    struct Case {
        std::vector<std::string> args;
        // Text the error line must contain: the offending name, id or path, or the reason.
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
    // Pixels are 4 bytes with blue first, so at(100, 10, 0) reads byte (10 * 1280 + 100) * 4 =
    // 51600. There is no bounds check, which is why the size is asserted first.
    auto at = [&](int x, int y, int c) { return p.pixels[(static_cast<std::size_t>(y) * 1280 + x) * 4 + c]; };
    EXPECT_GT(at(100, 10, 0), at(100, 10, 2)) << "blue sky at the top";
    EXPECT_EQ(at(100, 10, 3), 255);
    // The grey ramp near the bottom rises from black to white.
    EXPECT_LT(at(60, 695, 1), 20);
    // x = 1220 mirrors x = 60 from the right edge. Green stands for the grey level, and the
    // margins of 20 leave room for the ramp not having reached its ends there.
    EXPECT_GT(at(1220, 695, 1), 235);
}

TEST(Cli, EffectsTheLibraryLacksFailCleanly) {
    // The binary search below needs these in ascending order, so the test relies on the factory
    // listing them that way.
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
        // The input is one whole 8x8 frame of 256 bytes, so stream can't fail for lack of data.
        // Whether the effect was given by name or by id, the message must hold both, and nothing
        // may reach stdout.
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
            // Names that differ only in case count as duplicates. The first such pair is tested
            // and the test ends there.
            if (lower(a) != lower(nameOf(g_arEffectPluginsInfo[j]))) continue;
            const std::string first = std::to_string(g_arEffectPluginsInfo[i].effectId);
            // The exit code is left unchecked, since the factory may not create the first record's
            // effect; the note on stderr is expected either way.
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
        // Takes the first effect that is catalogued, has parameters and isn't time related. If
        // none qualifies, id_ stays at the first factory id and record_ stays null.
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
    // Null means that no effect met the conditions in SetUp, not that id_ is missing from the
    // catalogue. Tests must check it before use.
    const _tagEffectPluginsInfo* record_ = nullptr;
};

TEST_F(CliWithEffect, ParamsDescribesEachParameter) {
    const Result r = morvane({"params", id()});
    ASSERT_EQ(r.code, 0) << r.err;
    if (record_ == nullptr) return;
    // One heading line and one line for each parameter: 3 parameters give 4 newlines.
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
    // Removes the picture of an earlier run, which would otherwise satisfy the checks even if
    // nothing were written.
    std::remove(out.c_str());
    Result r = morvane({"render", id(), "-i", input, "-o", out, "--frames", "2", "--fps", "30"});
    ASSERT_EQ(r.code, 0) << r.err;
    const DecodedPicture p = decode(out);
    EXPECT_EQ(p.width, 24);
    EXPECT_EQ(p.height, 16);

    // The pattern is filled with the frame number counted from 0, so 3 frames end at 002.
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
    // The key with its quotes, colon and space is 7 characters long. stod stops at the first
    // character that can't belong to the number, so the rest of the JSON does no harm.
    const double maximum = std::stod(json.out.substr(at + 7));
    const std::string out = kTmp + "/set.png";
    const Result inRange = morvane({"render", id(), "-i", input, "-o", out, "--set",
                                    "0=" + std::to_string(maximum)});
    EXPECT_EQ(inRange.code, 0) << inRange.err;
    struct Case {
        std::string setting;
        int code;
    };
    // A setting of the form name=value with an unknown name or a bad value exits 1; one without an
    // equals sign is a usage error and exits 2. nan needs its own case because every ordered
    // comparison with it is false, so a plain range test can let it through.
    for (const Case& c : {Case{"0=" + std::to_string(maximum + 1), 1}, Case{"nosuchparameter=1", 1},
                          Case{"0=abc", 1}, Case{"0=nan", 1}, Case{"noequals", 2}}) {
        const Result r = morvane({"render", id(), "-i", input, "-o", out, "--set", c.setting});
        EXPECT_EQ(r.code, c.code) << c.setting << ": " << r.err;
        expectOneLine(r, c.setting);
    }
}

TEST_F(CliWithEffect, StreamPassesWholeFramesThrough) {
    const int w = 7, h = 5;
    // 7 * 5 * 4 = 140 bytes, so the three frames make 420. The odd sizes and the zero and newline
    // bytes in the pattern would show any text handling or row padding.
    const std::size_t frame = static_cast<std::size_t>(w) * h * 4;
    std::string input(frame * 3, '\0');
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i * 13);
    Result r = morvane({"stream", id(), "--size", "7x5"}, input);
    ASSERT_EQ(r.code, 0) << r.err;
    // Only the size is compared, because the effect may change the pixels.
    EXPECT_EQ(r.out.size(), frame * 3);

    // An input that ends inside a frame: the whole frames come out, then exit 1.
    r = morvane({"stream", id(), "--size", "7x5"}, input.substr(0, frame + 10));
    EXPECT_EQ(r.code, 1);
    expectOneLine(r, "cut stream");
    EXPECT_EQ(r.out.size(), frame);

    // Empty input is a stream of zero whole frames, which is a success and not a cut frame.
    r = morvane({"stream", id(), "--size", "7x5"}, "");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.out.empty());

    // A size the factory refuses.
    r = morvane({"stream", id(), "--size", "0x5"}, input);
    // 0x5 is well formed, so it exits 1 as a refused input, whereas 12x-4 in the usage test exits
    // 2.
    EXPECT_EQ(r.code, 1);
    expectOneLine(r, "0x5");
    EXPECT_NE(r.err.find("0x5"), std::string::npos) << r.err;
}

TEST(Cli, GalleryShowsEveryEffectTheFactoryCreates) {
    // Two levels that the test itself never creates, so the program has to make both.
    const std::string dir = kTmp + "/gallery/nested";
    const Result r = morvane({"gallery", "-i", smallPicture(20, 12), "-o", dir, "--frames", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, dir + "/index.html\n");
    const std::string html = readAll(dir + "/index.html");
    EXPECT_NE(html.find("src=\"source.png\""), std::string::npos);
    EXPECT_EQ(decode(dir + "/source.png").width, 20);
    const std::vector<int> ids = factoryIds();
    std::size_t shown = 0;
    for (std::size_t p = 0; (p = html.find("<figure>", p)) != std::string::npos; ++p) ++shown;
    // One figure for the source picture and one for each effect; with an empty factory the page
    // still shows 1.
    EXPECT_EQ(shown, ids.size() + 1);
    for (int id : ids) {
        const std::string file = "effect-" + std::to_string(id) + ".png";
        EXPECT_NE(html.find("src=\"" + file + "\""), std::string::npos) << id;
        EXPECT_EQ(decode(dir + "/" + file).height, 12) << id;
    }
}

}  // namespace
