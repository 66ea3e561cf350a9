// morvane: the command-line host of libMorvane. It does for a user what a video editor does
// with the library: lists the catalogue, describes an effect's parameters, renders pictures,
// filters raw video frames in a pipe and renders a gallery of every effect.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "default_picture.h"
#include "effect_host.h"
#include "framework/picture_codec.h"
#include "framework/utf8.h"
#include "image_write.h"
#include "morvane/plugin.h"
#include "picture_folder.h"

#ifndef MORVANE_VERSION
#define MORVANE_VERSION "unknown"
#endif

using namespace morvane;

namespace {

// Each command: its name, the options it takes, and its usage text.
struct Command {
    const char* name;
    const char* options;
    const char* usage;
};

const Command kCommands[] = {
    {"list", "--json",
     "usage: morvane list [--json]\n"
     "  Prints the catalogue: index, id, name and parameter count of each effect\n"
     "  (--json: as a JSON array, with each record's GUID).\n"},
    {"params", "--json",
     "usage: morvane params EFFECT [--json]\n"
     "  Describes each parameter of EFFECT (an id or a catalogue name): index, name, kind,\n"
     "  minimum, default and maximum (--json: as a JSON array).\n"},
    {"render", "-i -o --set --frames --fps --pictures --all-frames",
     "usage: morvane render EFFECT [-i IN] -o OUT [--set NAME=VALUE]... [--frames N] [--fps R]\n"
     "                      [--pictures DIR] [--all-frames]\n"
     "  Runs N frames (default 1) of EFFECT over the picture IN (PNG or JPEG; without -i the\n"
     "  built-in 1280x720 picture) and writes the last frame to OUT (PNG, or JPEG for .jpg or\n"
     "  .jpeg), or with --all-frames every frame (%d or %04d in OUT takes the frame number).\n"
     "  --set gives a parameter by name or index; --fps R is the clip's frame rate (above 0,\n"
     "  default 25); --pictures DIR names the folder holding Merge/ with the effect pictures.\n"},
    {"stream", "--size --set --frames --fps --pictures",
     "usage: morvane stream EFFECT --size WxH [--set NAME=VALUE]... [--frames N] [--fps R]\n"
     "                      [--pictures DIR]\n"
     "  Turns raw BGRA frames of WxH on standard input into raw BGRA frames on standard\n"
     "  output; --frames N is the clip length the transitions take (default 100).\n"},
    {"gallery", "-i -o --frames --pictures",
     "usage: morvane gallery [-i IN] -o DIR [--frames N] [--pictures DIR]\n"
     "  Renders every effect the library creates (N frames each, default 3) into DIR, one PNG\n"
     "  each, and writes DIR/index.html with each effect's id, name and time per frame.\n"},
    {"picture", "-o",
     "usage: morvane picture -o OUT\n"
     "  Writes the built-in 1280x720 picture to OUT.\n"},
};

const char kUsage[] =
    "usage: morvane list [--json]\n"
    "       morvane params EFFECT [--json]\n"
    "       morvane render EFFECT [-i IN] -o OUT [--set NAME=VALUE]... [--frames N] [--fps R]\n"
    "                      [--pictures DIR] [--all-frames]\n"
    "       morvane stream EFFECT --size WxH [--set NAME=VALUE]... [--frames N] [--fps R]\n"
    "                      [--pictures DIR]\n"
    "       morvane gallery [-i IN] -o DIR [--frames N] [--pictures DIR]\n"
    "       morvane picture -o OUT\n"
    "       morvane --version\n"
    "EFFECT is an effect id or catalogue name; without -i the built-in 1280x720 picture is used.\n"
    "morvane COMMAND --help describes a command.\n";

// ---- command-line parsing ----

struct Options {
    std::vector<std::string> positional;
    std::string input, output, pictures, size;
    std::vector<std::string> settings;
    long frames = 0;  // 0: the command's default
    double fps = 0;
    bool fpsGiven = false;
    bool picturesGiven = false;
    bool allFrames = false;
    bool json = false;
};

// Rejecting 0 keeps that value free to mean "not given" in Options::frames. errno is cleared first
// because strtol sets it on overflow but does not reset it on success. Empty text needs its own
// test, since there end already points at the terminator.
long parseCount(const std::string& option, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < 1 || v > 1000000)
        usageError(option + " takes a whole number from 1 to 1000000, not \"" + text + "\"");
    return v;
}

double parseRate(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v) || !(v > 0))
        usageError("--fps takes a frame rate above 0, such as 25 or 29.97, not \"" + text + "\"");
    return v;
}

bool takesValue(const std::string& option) {
    for (const char* o : {"-i", "-o", "--pictures", "--size", "--set", "--frames", "--fps"})
        if (option == o) return true;
    return false;
}

// Whether the arguments after the command ask for its usage (--help or -h, not as the
// value of another option).
bool asksForHelp(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") return true;
        if (takesValue(a)) ++i;
    }
    return false;
}

// The options each command takes; anything else is a usage error.
Options parse(const std::string& command, int argc, char** argv, const char* allowed) {
    Options o;
    auto allows = [&](const char* opt) {
        const std::string list = std::string(" ") + allowed + " ";
        return list.find(std::string(" ") + opt + " ") != std::string::npos;
    };
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usageError(command + ": " + a + " needs a value");
            return argv[++i];
        };
        if (a.size() > 1 && a[0] == '-' && !allows(a.c_str()))
            usageError(command + ": unknown option " + a);
        if (a == "-i")
            o.input = value();
        else if (a == "-o")
            o.output = value();
        else if (a == "--pictures")
            o.pictures = value(), o.picturesGiven = true;
        else if (a == "--size")
            o.size = value();
        else if (a == "--set")
            o.settings.push_back(value());
        else if (a == "--frames")
            o.frames = parseCount(a, value());
        else if (a == "--fps")
            o.fps = parseRate(value()), o.fpsGiven = true;
        else if (a == "--all-frames")
            o.allFrames = true;
        else if (a == "--json")
            o.json = true;
        else
            o.positional.push_back(a);
    }
    return o;
}

// Returns the one positional argument. With none the message asks for an effect; with two or more
// it names the second, the first one too many.
std::string effectArgument(const std::string& command, const Options& o) {
    if (o.positional.size() != 1)
        usageError(command + (o.positional.empty() ? ": which effect? (an id or a name)"
                                                   : ": unexpected argument " + o.positional[1]));
    return o.positional[0];
}

void noPositional(const std::string& command, const Options& o) {
    if (!o.positional.empty()) usageError(command + ": unexpected argument " + o.positional[0]);
}

// ---- pictures ----

struct Frame {
    // The pixels are BGRA rows of width * 4 bytes without padding, so the vector holds width *
    // height * 4 bytes.
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

Frame readInput(const std::string& path) {
    Frame f;
    if (path.empty()) {
        f.width = kDefaultPictureWidth;
        f.height = kDefaultPictureHeight;
        f.pixels = drawDefaultPicture();
        return f;
    }
    DecodedPicture d;
    const PictureReadResult r = readPictureFile(path.c_str(), d);
    const std::string cannot = "cannot read " + path + ": ";
    const std::string cap = std::to_string(kMaxPictureSide);
    switch (r.status) {
        case PictureReadStatus::ok:
            break;
        case PictureReadStatus::notFound:
            fail(cannot + "no such file");
        case PictureReadStatus::cannotOpen:
            if (r.error == ESPIPE)
                fail(cannot + "a pipe, not a file; save the picture to a file first");
            fail(cannot + std::strerror(r.error));
        case PictureReadStatus::isFolder:
            fail(cannot + "it is a folder, not a picture");
        case PictureReadStatus::notPicture:
            fail(cannot + "not a PNG or JPEG picture");
        case PictureReadStatus::damaged:
            fail(cannot + "the picture is damaged or truncated");
        case PictureReadStatus::tooLarge:
            fail(cannot + "the picture is " + std::to_string(r.width) + "x" +
                 std::to_string(r.height) + ", larger than the cap of " + cap +
                 " pixels on a side");
        case PictureReadStatus::unsupported:
            fail(cannot + "an unsupported kind of picture (a CMYK JPEG); save it as RGB");
        case PictureReadStatus::outOfMemory:
            fail(cannot + "not enough memory");
    }
    f.width = d.width;
    f.height = d.height;
    f.pixels.assign(d.pixels.get(),
                    d.pixels.get() + static_cast<std::size_t>(d.width) * d.height * 4);
    return f;
}

// Turns a false result into a fatal error. An encoder failure need not set errno, so EIO stands in
// when it is zero.
void writeOutput(const std::string& path, const unsigned char* pixels, int width, int height) {
    if (!writePicture(path, pixels, width, height))
        fail("cannot write " + path + ": " + std::strerror(errno ? errno : EIO));
}

// Name of frame index for --all-frames: a %d or %0Nd in the name takes the number, else
// -NNNN goes before the extension.
std::string framePath(const std::string& pattern, long index) {
    const std::size_t pct = pattern.find('%');
    if (pct != std::string::npos) {
        std::size_t end = pct + 1;
        int width = 0;
        while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end])) &&
               width < 100)
            width = width * 10 + (pattern[end++] - '0');
        if (end < pattern.size() && pattern[end] == 'd') {
            std::string number = std::to_string(index);
            if (static_cast<int>(number.size()) < width)
                number.insert(0, static_cast<std::size_t>(width) - number.size(), '0');
            return pattern.substr(0, pct) + number + pattern.substr(end + 1);
        }
        usageError("output name " + pattern + ": use %d or %04d for the frame number");
    }
    const std::size_t slash = pattern.rfind('/');
    std::size_t dot = pattern.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        dot = pattern.size();
    char number[32];
    std::snprintf(number, sizeof number, "-%04ld", index);
    return pattern.substr(0, dot) + number + pattern.substr(dot);
}

// Names the picture folder to the library (--pictures, else the library's own set) and
// returns the folder its pictures are read from, DIR/Merge.
std::string setPictureFolder(std::string dir) {
    if (dir.empty()) dir = defaultPictureFolder();
    if (dir.empty()) return std::string();
    std::wstring wide;
    if (!utf8ToWide(dir, wide)) fail("picture folder " + dir + " is not valid UTF-8");
    if (SetMergeImagePath(wide.c_str()) == 0) fail("picture folder " + dir + " is too long");
    return mergeFolderOf(dir);
}

void warn(const std::string& message) {
    std::fprintf(stderr, "morvane: warning: %s\n", message.c_str());
}

// One line when the effect would run without pictures it loads, or when a folder given
// with --pictures does not exist at all.
void checkPictures(const Options& o, const std::string& mergeFolder, const EffectRef& effect,
                   int width, int height, const char* verb) {
    const std::vector<std::string> missing = missingPictures(mergeFolder, effect.id, width, height);
    const bool exists = isFolder(mergeFolder);
    if (!missing.empty() && !exists)
        warn("picture folder " + mergeFolder + " does not exist; effect " + effect.label() + " " +
             verb + " without its pictures");
    else if (!missing.empty())
        warn("picture folder " + mergeFolder + " lacks " + listNames(missing) + "; effect " +
             effect.label() + " " + verb + " without " + (missing.size() == 1 ? "it" : "them"));
    else if (o.picturesGiven && !exists)
        warn("picture folder " + mergeFolder + " does not exist");
}

// Progress of long work on stderr, when that is a terminal: the first and last step and at
// most ten updates a second between them, on one line that is cleared at the end.
class Progress {
public:
    explicit Progress(long total)
        : m_total(total), m_active(isatty(STDERR_FILENO) != 0 && total > 1) {}
    ~Progress() { finish(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Step done (1 .. total) of the work, with what is being done.
    void show(long done, const std::string& what) {
        if (!m_active) return;
        const auto now = std::chrono::steady_clock::now();
        if (m_shown && done != m_total && now - m_last < std::chrono::milliseconds(100)) return;
        m_last = now;
        m_shown = true;
        std::fprintf(stderr, "\r%-78.78s", what.c_str());
        std::fflush(stderr);
    }

    // Clears the line.
    void finish() {
        if (m_shown) std::fprintf(stderr, "\r%78s\r", "");
        m_shown = false;
    }

private:
    long m_total;
    bool m_active;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_last;
};

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string htmlText(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Up to ten significant digits without trailing zeros: 0.5 prints as "0.5" and 25 as "25". Used
// for both the table and the JSON, where it goes in unquoted.
std::string number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// ---- commands ----

int list(const Options& o) {
    const int n = GetEffectsCounts();
    if (o.json) std::printf("[\n");
    for (int i = 0; i < n; ++i) {
        const _tagEffectPluginsInfo* r = GetEffectPluginsInfo(i);
        if (r == nullptr) continue;
        if (o.json) {
            std::printf(
                "  {\"index\": %d, \"id\": %d, \"name\": %s, \"params\": %d, \"guid\": %s}%s\n", i,
                r->effectId, jsonString(utf8(r->name)).c_str(), r->paramCount,
                jsonString(utf8(r->guid)).c_str(), i + 1 < n ? "," : "");
        } else {
            std::printf("%4d %5d  %-24s %d\n", i, r->effectId, utf8(r->name).c_str(),
                        r->paramCount);
        }
    }
    if (o.json) std::printf("]\n");
    return 0;
}

int params(const Options& o) {
    const EffectRef effect = resolveEffect(effectArgument("params", o));
    EffectObject fx = createEffect(effect, 64, 64);
    const std::vector<_tagEffectParamsInfo> ps = describeParameters(fx.get(), effect);
    if (o.json) {
        std::printf("[\n");
        for (std::size_t i = 0; i < ps.size(); ++i)
            std::printf(
                "  {\"index\": %d, \"name\": %s, \"kind\": \"%s\", \"min\": %s, "
                "\"default\": %s, \"max\": %s}%s\n",
                ps[i].index, jsonString(utf8(ps[i].name)).c_str(), kindName(ps[i].kind),
                number(ps[i].minimum).c_str(), number(ps[i].defaultValue).c_str(),
                number(ps[i].maximum).c_str(), i + 1 < ps.size() ? "," : "");
        std::printf("]\n");
        return 0;
    }
    if (ps.empty()) {
        std::printf("effect %s has no parameters\n", effect.label().c_str());
        return 0;
    }
    std::printf("%-5s %-24s %-9s %12s %12s %12s\n", "index", "name", "kind", "minimum", "default",
                "maximum");
    for (const _tagEffectParamsInfo& p : ps)
        std::printf("%-5d %-24s %-9s %12s %12s %12s\n", p.index, utf8(p.name).c_str(),
                    kindName(p.kind), number(p.minimum).c_str(), number(p.defaultValue).c_str(),
                    number(p.maximum).c_str());
    return 0;
}

int render(const Options& o) {
    const EffectRef effect = resolveEffect(effectArgument("render", o));
    if (o.output.empty()) usageError("render: -o OUT is missing");
    const long frames = o.frames > 0 ? o.frames : 1;
    if (o.allFrames) framePath(o.output, 0);  // a bad pattern is a usage error, found early
    Frame in = readInput(o.input);
    const std::string pictures = setPictureFolder(o.pictures);
    EffectObject fx = createEffect(effect, in.width, in.height);
    ParameterBlock block(effect, describeParameters(fx.get(), effect));
    for (const std::string& s : o.settings) block.set(s);
    checkPictures(o, pictures, effect, in.width, in.height, "renders");
    if (o.fpsGiven) fx->SetFrameRate(o.fps);
    const double fps = o.fpsGiven ? o.fps : 25.0;

    std::vector<unsigned char> out(in.pixels.size(), 0);
    Progress progress(frames);
    for (long i = 0; i < frames; ++i) {
        progress.show(i + 1, "render: frame " + std::to_string(i + 1) + "/" +
                                 std::to_string(frames) + "  " + effect.label());
        _tagEffectParams p = block.forFrame(i, fps);
        renderFrame(fx.get(), effect.id, in.pixels.data(), out.data(), &p, i, frames);
        if (o.allFrames) writeOutput(framePath(o.output, i), out.data(), in.width, in.height);
    }
    progress.finish();
    if (!o.allFrames) writeOutput(o.output, out.data(), in.width, in.height);
    return 0;
}

// Splits at the first x: "1920x1080" has it at position 4 and gives 1920 and 1080. A second x
// fails the digit test. w and h are left untouched on failure, and zero is accepted here.
bool parseSize(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != x && !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    const long lw = std::strtol(text.substr(0, x).c_str(), nullptr, 10);
    const long lh = std::strtol(text.substr(x + 1).c_str(), nullptr, 10);
    // A number too long for strtol comes back as LONG_MAX, which is over the limit too, so the
    // casts to int below cannot lose digits.
    if (text.size() > 24 || lw > 1000000000L || lh > 1000000000L) return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

// Reads exactly n bytes unless the input ends; returns how many were read.
std::size_t readFully(std::FILE* f, unsigned char* buf, std::size_t n) {
    std::size_t got = 0;
    // Keeps asking because a pipe can deliver a frame in pieces. A count of zero means end of
    // input or an error, and the caller tells them apart with ferror.
    while (got < n) {
        const std::size_t r = std::fread(buf + got, 1, n - got, f);
        if (r == 0) break;
        got += r;
    }
    return got;
}

int stream(const Options& o) {
    const EffectRef effect = resolveEffect(effectArgument("stream", o));
    if (o.size.empty()) usageError("stream: --size WxH is missing");
    int w = 0, h = 0;
    if (!parseSize(o.size, w, h))
        usageError("stream: --size takes WxH, such as 1920x1080, not \"" + o.size + "\"");
    if (isatty(STDOUT_FILENO))
        usageError("stream: standard output is a terminal; pipe the frames on");
    const std::string pictures = setPictureFolder(o.pictures);
    EffectObject fx = createEffect(effect, w, h);
    ParameterBlock block(effect, describeParameters(fx.get(), effect));
    for (const std::string& s : o.settings) block.set(s);
    checkPictures(o, pictures, effect, w, h, "runs");
    if (o.fpsGiven) fx->SetFrameRate(o.fps);
    const double fps = o.fpsGiven ? o.fps : 25.0;
    const long clip = o.frames > 0 ? o.frames : 100;  // clip length for the transitions

    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    std::vector<unsigned char> in(bytes), out(bytes);
    std::signal(SIGPIPE, SIG_IGN);  // a closed pipe shows as a failed write
    for (long i = 0;; ++i) {
        const std::size_t got = readFully(stdin, in.data(), bytes);
        if (got == 0 && !std::ferror(stdin)) break;
        if (got != bytes) {
            if (std::ferror(stdin))
                fail("cannot read standard input: " + std::string(std::strerror(errno)));
            fail("standard input ended inside frame " + std::to_string(i) + " (" +
                 std::to_string(got) + " of " + std::to_string(bytes) + " bytes)");
        }
        _tagEffectParams p = block.forFrame(i, fps);
        renderFrame(fx.get(), effect.id, in.data(), out.data(), &p, i, clip);
        if (std::fwrite(out.data(), 1, bytes, stdout) != bytes || std::fflush(stdout) != 0)
            fail("cannot write standard output: " + std::string(std::strerror(errno)));
    }
    return 0;
}

void makeFolders(const std::string& dir) {
    // Creates each parent in turn: "a/b/c" makes "a", "a/b" and "a/b/c". Starting at 1 skips the
    // leading slash of an absolute path, which would give an empty name.
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos < dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            fail("cannot create folder " + part + ": " + std::strerror(errno));
    }
    struct stat st;
    // EEXIST is also reported when a plain file has the name, so the last step checks that the
    // result really is a folder.
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) fail(dir + " is not a folder");
}

struct GalleryEntry {
    int id;
    std::string name;
    double msPerFrame;
    std::string file;
    std::vector<std::string> missingPictures;
};

// One line naming the picture folder and the effects of the gallery that run without
// pictures they load.
void reportMissingPictures(const Options& o, const std::string& mergeFolder,
                           const std::vector<GalleryEntry>& entries) {
    std::vector<std::string> names, ids;
    for (const GalleryEntry& e : entries) {
        if (e.missingPictures.empty()) continue;
        ids.push_back(std::to_string(e.id));
        for (const std::string& n : e.missingPictures)
            if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
    const bool exists = isFolder(mergeFolder);
    if (ids.empty()) {
        if (o.picturesGiven && !exists) warn("picture folder " + mergeFolder + " does not exist");
        return;
    }
    std::string affected;
    for (std::size_t i = 0; i < ids.size(); ++i) affected += (i ? ", " : "") + ids[i];
    const std::string effects =
        std::to_string(ids.size()) + (ids.size() == 1 ? " effect" : " effects");
    warn("picture folder " + mergeFolder +
         (exists ? " lacks " + listNames(names) : std::string(" does not exist")) + "; " + effects +
         " shown without " + (exists ? "them" : "their pictures") + " (" + affected +
         "), marked in the index");
}

// The gallery's index: a grid of every tile, each with its id, name and time per frame; a
// tile rendered without pictures its effect loads is outlined and names them.
bool writeGalleryIndex(std::FILE* f, const std::vector<GalleryEntry>& entries, const Frame& in,
                       long frames) {
    std::fprintf(
        f,
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>libMorvane gallery</title>\n"
        "<style>body{font-family:sans-serif;background:#222;color:#eee;margin:1em}"
        ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(300px,1fr));gap:12px}"
        "figure{margin:0;background:#333;padding:6px;border-radius:4px}"
        "img{width:100%%;height:auto;display:block}figcaption{font-size:13px;padding-top:4px}"
        ".ms{color:#aaa;float:right}img.missing{outline:3px solid #d33}"
        "p.missing{color:#f77;margin:2px 0 0}</style></head><body>\n"
        "<h1>libMorvane gallery</h1>\n<p>%zu effects on a %dx%d picture, %ld frame%s each "
        "(time per frame on one core).</p>\n<div class=\"grid\">\n"
        "<figure><img src=\"source.png\" alt=\"source\"><figcaption>source picture"
        "</figcaption></figure>\n",
        entries.size(), in.width, in.height, frames, frames == 1 ? "" : "s");
    for (const GalleryEntry& e : entries) {
        std::string note;
        for (const std::string& n : e.missingPictures) note += (note.empty() ? "" : ", ") + n;
        if (!note.empty())
            note =
                "<p class=\"missing\">without its pictures (missing: " + htmlText(note) + ")</p>";
        std::fprintf(f,
                     "<figure><img src=\"%s\"%s loading=\"lazy\" alt=\"%d\"><figcaption>%d %s"
                     "<span class=\"ms\">%.2f ms</span>%s</figcaption></figure>\n",
                     e.file.c_str(), note.empty() ? "" : " class=\"missing\"", e.id, e.id,
                     htmlText(e.name).c_str(), e.msPerFrame, note.c_str());
    }
    std::fprintf(f, "</div>\n</body></html>\n");
    return std::ferror(f) == 0;
}

int gallery(const Options& o) {
    noPositional("gallery", o);
    if (o.output.empty()) usageError("gallery: -o DIR is missing");
    Frame in = readInput(o.input);
    const std::string pictures = setPictureFolder(o.pictures);
    makeFolders(o.output);
    const std::string dir = o.output;
    writeOutput(dir + "/source.png", in.pixels.data(), in.width, in.height);

    // Every id the factory creates at this size, with the pictures each would miss.
    std::vector<GalleryEntry> entries;
    for (int id = 1; id <= kHighestEffectId; ++id) {
        if (!tryCreateEffect(id, in.width, in.height)) continue;
        const _tagEffectPluginsInfo* record = recordOfId(id);
        entries.push_back({id, record ? utf8(record->name) : "(not in the catalogue)", 0,
                           "effect-" + std::to_string(id) + ".png",
                           missingPictures(pictures, id, in.width, in.height)});
    }
    reportMissingPictures(o, pictures, entries);

    // Transitions are shown 40 frames into a 100-frame clip, where they are in motion.
    const long frames = o.frames > 0 ? o.frames : 3;
    const long transitionClip = 100, transitionLast = 40;
    std::vector<unsigned char> out(in.pixels.size());
    Progress progress(static_cast<long>(entries.size()));
    for (std::size_t k = 0; k < entries.size(); ++k) {
        GalleryEntry& e = entries[k];
        EffectRef effect;
        effect.id = e.id;
        effect.record = recordOfId(effect.id);
        progress.show(static_cast<long>(k + 1), "gallery: " + std::to_string(k + 1) + "/" +
                                                    std::to_string(entries.size()) + "  " +
                                                    effect.label());
        EffectObject fx = createEffect(effect, in.width, in.height);
        ParameterBlock block(effect, describeParameters(fx.get(), effect));
        const bool timed = MorvaneIsTimeRelatedEffect(effect.id);
        std::fill(out.begin(), out.end(), 0);
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < frames; ++i) {
            const long index = timed ? transitionLast - frames + 1 + i : i;
            _tagEffectParams p = block.forFrame(index, 25.0);
            renderFrame(fx.get(), effect.id, in.pixels.data(), out.data(), &p, index,
                        timed ? transitionClip : frames);
        }
        const std::chrono::duration<double, std::milli> spent =
            std::chrono::steady_clock::now() - start;
        e.msPerFrame = spent.count() / frames;
        writeOutput(dir + "/" + e.file, out.data(), in.width, in.height);
    }
    progress.finish();

    const std::string index = dir + "/index.html";
    if (!writeFileSafely(index,
                         [&](std::FILE* f) { return writeGalleryIndex(f, entries, in, frames); }))
        fail("cannot write " + index + ": " + std::strerror(errno ? errno : EIO));
    if (entries.empty())
        std::fprintf(stderr, "morvane: gallery: the library creates no effect yet\n");
    std::printf("%s\n", index.c_str());
    return 0;
}

int picture(const Options& o) {
    noPositional("picture", o);
    if (o.output.empty()) usageError("picture: -o OUT is missing");
    const std::vector<unsigned char> px = drawDefaultPicture();
    writeOutput(o.output, px.data(), kDefaultPictureWidth, kDefaultPictureHeight);
    return 0;
}

const Command* findCommand(const std::string& name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

int run(int argc, char** argv) {
    if (argc < 2) usageError("which command? (morvane help shows them)");
    const std::string cmd = argv[1];
    if (cmd == "--version") {
        if (argc > 2) usageError(std::string("--version: unexpected argument ") + argv[2]);
        std::printf("morvane %s\n", MORVANE_VERSION);
        return 0;
    }
    if (cmd == "help" || cmd == "--help" || cmd == "-h") {
        if (argc > 2) {
            const Command* c = findCommand(argv[2]);
            if (c == nullptr) usageError(std::string("help: unknown command ") + argv[2]);
            std::fputs(c->usage, stdout);
            return 0;
        }
        std::fputs(kUsage, stdout);
        return 0;
    }
    const Command* c = findCommand(cmd);
    if (c == nullptr) usageError("unknown command " + cmd + " (morvane help shows them)");
    if (asksForHelp(argc, argv)) {
        std::fputs(c->usage, stdout);
        return 0;
    }
    const Options o = parse(cmd, argc, argv, c->options);
    if (cmd == "list") return list(o);
    if (cmd == "params") return params(o);
    if (cmd == "render") return render(o);
    if (cmd == "stream") return stream(o);
    if (cmd == "gallery") return gallery(o);
    return picture(o);
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit a write fails (EFBIG) and is reported, instead of the signal
    // ending the program halfway.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return run(argc, argv);
    } catch (const Failure& f) {
        std::fprintf(stderr, "morvane: %s\n", f.message.c_str());
        return f.exitCode;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morvane: %s\n", e.what());
        return 1;
    }
}
