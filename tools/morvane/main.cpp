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

using namespace morvane;

namespace {

// run() prints this for the help command. The options each command accepts are listed again in
// run() and read in parse(), so a new option has to be entered in all three places.
const char kUsage[] =
    "usage: morvane list [--json]\n"
    "       morvane params EFFECT [--json]\n"
    "       morvane render EFFECT [-i IN] -o OUT [--set NAME=VALUE]... [--frames N] [--fps R]\n"
    "                      [--pictures DIR] [--all-frames]\n"
    "       morvane stream EFFECT --size WxH [--set NAME=VALUE]... [--frames N] [--fps R]\n"
    "                      [--pictures DIR]\n"
    "       morvane gallery [-i IN] -o DIR [--frames N] [--pictures DIR]\n"
    "       morvane picture -o OUT\n"
    "EFFECT is an effect id or catalogue name; without -i the built-in 1280x720 picture is used.\n";

// ---- command-line parsing ----

struct Options {
    std::vector<std::string> positional;
    std::string input, output, pictures, size;
    // Raw NAME=VALUE texts in the order given; ParameterBlock::set receives them one by one.
    std::vector<std::string> settings;
    long frames = 0;  // 0: the command's default
    double fps = 0;
    // A separate flag is needed because parseRate accepts 0, so fps itself cannot show whether the
    // option was given.
    bool fpsGiven = false;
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

// Trailing characters, infinities and NaN are refused, and so is 1e999, which overflows to
// infinity. Zero and negative rates pass.
double parseRate(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v))
        usageError("--fps takes a number, not \"" + text + "\"");
    return v;
}

// The options each command takes; anything else is a usage error.
Options parse(const std::string& command, int argc, char** argv, const char* allowed) {
    Options o;
    // The spaces added around both strings make this a whole-word search: "--frame" is not found
    // in a list that holds "--frames".
    auto allows = [&](const char* opt) {
        const std::string list = std::string(" ") + allowed + " ";
        return list.find(std::string(" ") + opt + " ") != std::string::npos;
    };
    // argv[0] is the program and argv[1] the command, so options start at 2.
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as it stands, even one that starts with a dash, and moves i past
        // it through the captured reference, so the loop does not read it again as an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usageError(command + ": " + a + " needs a value");
            return argv[++i];
        };
        // A lone "-" is shorter than two characters and so counts as a positional argument.
        // Options are checked before they are read, so the chain below needs no test of the
        // command.
        if (a.size() > 1 && a[0] == '-' && !allows(a.c_str()))
            usageError(command + ": unknown option " + a);
        if (a == "-i") o.input = value();
        else if (a == "-o") o.output = value();
        else if (a == "--pictures") o.pictures = value();
        else if (a == "--size") o.size = value();
        else if (a == "--set") o.settings.push_back(value());
        else if (a == "--frames") o.frames = parseCount(a, value());
        else if (a == "--fps") o.fps = parseRate(value()), o.fpsGiven = true;
        else if (a == "--all-frames") o.allFrames = true;
        else if (a == "--json") o.json = true;
        else o.positional.push_back(a);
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

// An empty path means that -i was not given, and the built-in picture is drawn instead. Otherwise
// the result is a copy of the decoded pixels that the Frame owns.
Frame readInput(const std::string& path) {
    Frame f;
    if (path.empty()) {
        f.width = kDefaultPictureWidth;
        f.height = kDefaultPictureHeight;
        f.pixels = drawDefaultPicture();
        return f;
    }
    struct stat st;
    // Asked first because the decoder only answers true or false; stat lets a missing or
    // unreachable file be reported with the system's own reason.
    if (stat(path.c_str(), &st) != 0) fail("cannot open " + path + ": " + std::strerror(errno));
    DecodedPicture d;
    if (!decodePictureFile(path.c_str(), d))
        fail("cannot read " + path + ": not a PNG or JPEG picture, damaged, or larger than " +
             std::to_string(kMaxPictureSide) + " pixels on a side");
    f.width = d.width;
    f.height = d.height;
    // The cast widens the first factor, so the whole product is computed as size_t and not as int.
    f.pixels.assign(d.pixels.get(), d.pixels.get() + static_cast<std::size_t>(d.width) * d.height * 4);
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
    // The first % anywhere in the path counts, folder names included. "out%03d.png" with index 7
    // gives "out007.png"; an index with more digits than the width is kept whole.
    const std::size_t pct = pattern.find('%');
    if (pct != std::string::npos) {
        std::size_t end = pct + 1;
        int width = 0;
        // The limit stops reading digits once width reaches 100, so width can become 999 at most
        // and cannot overflow. A longer run of digits leaves a digit where the d should be and
        // ends in the usage error.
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
    // A dot before the last slash belongs to a folder, not to an extension: "v1.2/out" with index
    // 7 becomes "v1.2/out-0007", while "v1/out.png" becomes "v1/out-0007.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = pattern.size();
    char number[32];
    std::snprintf(number, sizeof number, "-%04ld", index);
    return pattern.substr(0, dot) + number + pattern.substr(dot);
}

// The library's picture set when --pictures is not given: the build tree's, else the
// installed one (each a folder holding Merge/).
std::string defaultPictureFolder() {
#if defined(MORVANE_DEFAULT_PICTURES) && defined(MORVANE_INSTALLED_PICTURES)
    // The first folder whose Merge entry is a directory wins. Without a match, or when the build
    // defines neither path, the result is empty.
    for (const char* dir : {MORVANE_DEFAULT_PICTURES, MORVANE_INSTALLED_PICTURES}) {
        struct stat st;
        const std::string merge = std::string(dir) + "/Merge";
        if (stat(merge.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
    }
#endif
    return std::string();
}

// Taken by value so that the default can replace an empty argument. If there is no default either,
// SetMergeImagePath is not called. render, stream and gallery call this before they create the
// effects they draw with.
void setPictureFolder(std::string dir) {
    if (dir.empty()) dir = defaultPictureFolder();
    if (dir.empty()) return;
    std::wstring wide;
    if (!utf8ToWide(dir, wide)) fail("picture folder " + dir + " is not valid UTF-8");
    if (SetMergeImagePath(wide.c_str()) == 0) fail("picture folder " + dir + " is too long");
}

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

// Works one character at a time, so the & of an entity just added is not escaped again: "a<b"
// becomes "a&lt;b".
std::string htmlText(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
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
        // An index without a record is left out of the listing, so the printed indexes can have
        // gaps.
        if (r == nullptr) continue;
        if (o.json) {
            std::printf("  {\"index\": %d, \"id\": %d, \"name\": %s, \"params\": %d, \"guid\": %s}%s\n",
                        i, r->effectId, jsonString(utf8(r->name)).c_str(), r->paramCount,
                        jsonString(utf8(r->guid)).c_str(), i + 1 < n ? "," : "");
        } else {
            std::printf("%4d %5d  %-24s %d\n", i, r->effectId, utf8(r->name).c_str(), r->paramCount);
        }
    }
    if (o.json) std::printf("]\n");
    return 0;
}

int params(const Options& o) {
    const EffectRef effect = resolveEffect(effectArgument("params", o));
    // The object is made only to be asked for its parameters; nothing is rendered, so a small size
    // will do.
    EffectObject fx = createEffect(effect, 64, 64);
    const std::vector<_tagEffectParamsInfo> ps = describeParameters(fx.get(), effect);
    if (o.json) {
        std::printf("[\n");
        for (std::size_t i = 0; i < ps.size(); ++i)
            std::printf("  {\"index\": %d, \"name\": %s, \"kind\": \"%s\", \"min\": %s, "
                        "\"default\": %s, \"max\": %s}%s\n",
                        ps[i].index, jsonString(utf8(ps[i].name)).c_str(), kindName(ps[i].kind),
                        number(ps[i].minimum).c_str(), number(ps[i].defaultValue).c_str(),
                        number(ps[i].maximum).c_str(), i + 1 < ps.size() ? "," : "");
        std::printf("]\n");
        return 0;
    }
    // Only the text form reports this in words. With --json an effect without parameters has
    // already been printed as an empty array.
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
    // The returned name is thrown away; the call is made for its usage error, before the picture
    // is decoded and frames are rendered.
    if (o.allFrames) framePath(o.output, 0);  // a bad pattern is a usage error, found early
    Frame in = readInput(o.input);
    setPictureFolder(o.pictures);
    EffectObject fx = createEffect(effect, in.width, in.height);
    // The block is built from the parameters this effect object reports, so the object has to
    // exist before the --set texts can be applied.
    ParameterBlock block(effect, describeParameters(fx.get(), effect));
    for (const std::string& s : o.settings) block.set(s);
    if (o.fpsGiven) fx->SetFrameRate(o.fps);
    // Without --fps, 25 is used to compute the parameters of each frame, but SetFrameRate is not
    // called and the effect keeps its own rate.
    const double fps = o.fpsGiven ? o.fps : 25.0;

    std::vector<unsigned char> out(in.pixels.size(), 0);
    // The same effect object, input picture and output buffer serve the whole run. Without
    // --all-frames, --frames 10 still renders indexes 0 to 9 in order and writes only the last.
    for (long i = 0; i < frames; ++i) {
        _tagEffectParams p = block.forFrame(i, fps);
        renderFrame(fx.get(), effect.id, in.pixels.data(), out.data(), &p, i, frames);
        if (o.allFrames) writeOutput(framePath(o.output, i), out.data(), in.width, in.height);
    }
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
    if (!parseSize(o.size, w, h)) usageError("stream: --size takes WxH, such as 1920x1080, not \"" + o.size + "\"");
    // Raw frames would flood a terminal, so this is refused before an effect is created.
    if (isatty(STDOUT_FILENO)) usageError("stream: standard output is a terminal; pipe the frames on");
    setPictureFolder(o.pictures);
    EffectObject fx = createEffect(effect, w, h);
    ParameterBlock block(effect, describeParameters(fx.get(), effect));
    for (const std::string& s : o.settings) block.set(s);
    if (o.fpsGiven) fx->SetFrameRate(o.fps);
    const double fps = o.fpsGiven ? o.fps : 25.0;
    // Not a limit on the loop, which runs until the input ends. After the last frame of the clip i
    // goes on growing while clip stays the same.
    const long clip = o.frames > 0 ? o.frames : 100;  // clip length for the transitions

    // One frame: 1920x1080 gives 8294400 bytes. The cast makes the product size_t, as int would
    // overflow for large sizes.
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    std::vector<unsigned char> in(bytes), out(bytes);
    // By default the signal would end the process without a message; ignored, the write fails and
    // the error below is reported.
    std::signal(SIGPIPE, SIG_IGN);  // a closed pipe shows as a failed write
    for (long i = 0;; ++i) {
        const std::size_t got = readFully(stdin, in.data(), bytes);
        // Only an end exactly between two frames is a normal finish. A read error, or input that
        // stops part way through a frame, goes on to the failures below.
        if (got == 0 && !std::ferror(stdin)) break;
        if (got != bytes) {
            if (std::ferror(stdin)) fail("cannot read standard input: " + std::string(std::strerror(errno)));
            fail("standard input ended inside frame " + std::to_string(i) + " (" +
                 std::to_string(got) + " of " + std::to_string(bytes) + " bytes)");
        }
        _tagEffectParams p = block.forFrame(i, fps);
        renderFrame(fx.get(), effect.id, in.data(), out.data(), &p, i, clip);
        // Flushed after each frame so that the next program in the pipe gets it at once, and so
        // that a write error shows at the frame where it happened.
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
    // Mean over the frames rendered for this effect, in milliseconds.
    double msPerFrame;
    // Name without the folder, so the links in index.html stay relative and the gallery can be
    // moved as a whole.
    std::string file;
};

int gallery(const Options& o) {
    noPositional("gallery", o);
    if (o.output.empty()) usageError("gallery: -o DIR is missing");
    Frame in = readInput(o.input);
    setPictureFolder(o.pictures);
    makeFolders(o.output);
    const std::string dir = o.output;
    writeOutput(dir + "/source.png", in.pixels.data(), in.width, in.height);

    // Every id the factory creates at this size.
    std::vector<int> ids;
    for (int id = 1; id <= kHighestEffectId; ++id)
        if (tryCreateEffect(id, in.width, in.height)) ids.push_back(id);

    // Transitions are shown 40 frames into a 100-frame clip, where they are in motion.
    const long frames = o.frames > 0 ? o.frames : 3;
    const long transitionClip = 100, transitionLast = 40;
    const bool progress = isatty(STDERR_FILENO) != 0;
    std::vector<GalleryEntry> entries;
    std::vector<unsigned char> out(in.pixels.size());
    for (std::size_t k = 0; k < ids.size(); ++k) {
        EffectRef effect;
        effect.id = ids[k];
        effect.record = recordOfId(effect.id);
        if (progress)
            std::fprintf(stderr, "\rgallery: %zu/%zu  %-40s", k + 1, ids.size(), effect.label().c_str());
        EffectObject fx = createEffect(effect, in.width, in.height);
        ParameterBlock block(effect, describeParameters(fx.get(), effect));
        const bool timed = MorvaneIsTimeRelatedEffect(effect.id);
        // The buffer is shared by all effects, so it is cleared to keep the previous picture out
        // of this one.
        std::fill(out.begin(), out.end(), 0);
        // The clock covers computing the parameters and rendering. Creating the effect before it
        // and writing the picture after it are not counted.
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < frames; ++i) {
            // With the default of 3 frames, a timed effect gets indexes 38, 39 and 40 of a
            // 100-frame clip, and the others get 0, 1 and 2 of a 3-frame clip. Only the last frame
            // is written.
            const long index = timed ? transitionLast - frames + 1 + i : i;
            _tagEffectParams p = block.forFrame(index, 25.0);
            renderFrame(fx.get(), effect.id, in.pixels.data(), out.data(), &p, index,
                        timed ? transitionClip : frames);
        }
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        // An id the factory creates may have no catalogue record, and then a fixed text takes the
        // place of the name.
        GalleryEntry e{effect.id, effect.record ? effect.name() : "(not in the catalogue)",
                       spent.count() / frames, "effect-" + std::to_string(effect.id) + ".png"};
        writeOutput(dir + "/" + e.file, out.data(), in.width, in.height);
        entries.push_back(e);
    }
    // Overwrites the progress line with spaces and returns the cursor to its start.
    if (progress) std::fprintf(stderr, "\r%70s\r", "");

    const std::string index = dir + "/index.html";
    std::FILE* f = std::fopen(index.c_str(), "w");
    if (f == nullptr) fail("cannot write " + index + ": " + std::strerror(errno));
    // This is a printf format, so a percent sign meant for the style sheet has to be doubled.
    std::fprintf(f,
                 "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>libMorvane gallery</title>\n"
                 "<style>body{font-family:sans-serif;background:#222;color:#eee;margin:1em}"
                 ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(300px,1fr));gap:12px}"
                 "figure{margin:0;background:#333;padding:6px;border-radius:4px}"
                 "img{width:100%%;height:auto;display:block}figcaption{font-size:13px;padding-top:4px}"
                 ".ms{color:#aaa;float:right}</style></head><body>\n"
                 "<h1>libMorvane gallery</h1>\n<p>%zu effects on a %dx%d picture, %ld frame%s each "
                 "(time per frame on one core).</p>\n<div class=\"grid\">\n"
                 "<figure><img src=\"source.png\" alt=\"source\"><figcaption>source picture"
                 "</figcaption></figure>\n",
                 entries.size(), in.width, in.height, frames, frames == 1 ? "" : "s");
    for (const GalleryEntry& e : entries)
        std::fprintf(f,
                     "<figure><img src=\"%s\" loading=\"lazy\" alt=\"%d\"><figcaption>%d %s"
                     "<span class=\"ms\">%.2f ms</span></figcaption></figure>\n",
                     e.file.c_str(), e.id, e.id, htmlText(e.name).c_str(), e.msPerFrame);
    std::fprintf(f, "</div>\n</body></html>\n");
    if (std::fclose(f) != 0) fail("cannot write " + index);
    if (entries.empty()) std::fprintf(stderr, "morvane: gallery: the library creates no effect yet\n");
    // Standard output carries just the path of the page, as progress and messages go to stderr, so
    // a script can read it.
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

// Each command's option list is passed to parse(), so a wrong option is reported before the
// command does any work.
int run(int argc, char** argv) {
    if (argc < 2) usageError("which command? (morvane help shows them)");
    const std::string cmd = argv[1];
    if (cmd == "help" || cmd == "--help" || cmd == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (cmd == "list") return list(parse(cmd, argc, argv, "--json"));
    if (cmd == "params") return params(parse(cmd, argc, argv, "--json"));
    if (cmd == "render")
        return render(parse(cmd, argc, argv, "-i -o --set --frames --fps --pictures --all-frames"));
    if (cmd == "stream")
        return stream(parse(cmd, argc, argv, "--size --set --frames --fps --pictures"));
    if (cmd == "gallery") return gallery(parse(cmd, argc, argv, "-i -o --frames --pictures"));
    if (cmd == "picture") return picture(parse(cmd, argc, argv, "-o"));
    // Does not return: usageError leaves by an exception, which is why no value follows.
    usageError("unknown command " + cmd + " (morvane help shows them)");
}

}  // namespace

// Catching here lets the stack unwind, so effect objects and buffers are released before the
// process ends. A Failure brings its own exit code; other standard exceptions, such as running out
// of memory, end with 1.
int main(int argc, char** argv) {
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
