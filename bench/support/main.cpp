// Entry point of morvane_bench: the library's own options, one OpenCV thread, then
// Google Benchmark with its usual flags.
//
//   --morvane_size=WxH       frame size of the catalogue rows (default 1920x1080)
//   --morvane_size_rows=WxH,WxH,...
//                            frame sizes of the size rows (default 640x360,1280x720,
//                            1920x1080,3840x2160)
//   --morvane_pictures=DIR   picture folder handed to SetMergeImagePath; by default
//                            the build's picture set (build/<cfg>/pictures/Merge/)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <opencv2/core.hpp>

#include "morvane/plugin.h"
#include "support/bench.h"

namespace morvane {
namespace bench {

namespace {

FrameSize g_frameSize;
std::vector<FrameSize> g_sizeRowSizes = {{640, 360}, {1280, 720}, {1920, 1080}, {3840, 2160}};

// Fills value with the text after prefix when arg starts with it.
bool takeOption(const char* arg, const char* prefix, std::string& value) {
    const size_t n = std::strlen(prefix);
    if (std::strncmp(arg, prefix, n) != 0) return false;
    value = arg + n;
    return true;
}

bool isDirectory(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void setPictureFolder(const std::string& dir) {
    const std::wstring wide(dir.begin(), dir.end());
    SetMergeImagePath(wide.c_str());
}

bool parseSize(const std::string& text, FrameSize& size) {
    int w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1) return false;
    size.width = w;
    size.height = h;
    return true;
}

// A comma-separated list of WxH sizes, at least one.
bool parseSizeList(const std::string& text, std::vector<FrameSize>& sizes) {
    std::vector<FrameSize> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        FrameSize size;
        if (!parseSize(text.substr(start, comma - start), size)) return false;
        out.push_back(size);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    sizes = out;
    return true;
}

std::string sizeText(FrameSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace

FrameSize frameSize() { return g_frameSize; }
std::vector<FrameSize> sizeRowSizes() { return g_sizeRowSizes; }

}  // namespace bench
}  // namespace morvane

int main(int argc, char** argv) {
    using namespace morvane::bench;
    bool picturesGiven = false;
    std::vector<char*> rest;
    rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (takeOption(argv[i], "--morvane_size=", value)) {
            if (!parseSize(value, g_frameSize)) {
                std::fprintf(stderr, "morvane_bench: bad size '%s' (expected WxH)\n",
                             value.c_str());
                return 2;
            }
        } else if (takeOption(argv[i], "--morvane_size_rows=", value)) {
            if (!parseSizeList(value, g_sizeRowSizes)) {
                std::fprintf(stderr, "morvane_bench: bad size list '%s' (expected WxH,WxH,...)\n",
                             value.c_str());
                return 2;
            }
        } else if (takeOption(argv[i], "--morvane_pictures=", value)) {
            setPictureFolder(value);
            picturesGiven = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!picturesGiven && isDirectory(MORVANE_BENCH_PICTURES))
        setPictureFolder(MORVANE_BENCH_PICTURES);
    rest.push_back(nullptr);
    int restCount = static_cast<int>(rest.size()) - 1;

    // One-thread figures: the library starts no threads, and OpenCV, in its routines
    // measured here and in those the library calls, is held to one for the whole run. This
    // is the benchmark's own choice, made once before anything runs; the library never
    // changes OpenCV's settings.
    cv::setNumThreads(1);

    registerCatalogueBenchmarks();
    benchmark::AddCustomContext("morvane_frame_size", sizeText(g_frameSize));
    benchmark::AddCustomContext("morvane_build_type", MORVANE_BUILD_TYPE);
    benchmark::AddCustomContext("opencv_threads", std::to_string(cv::getNumThreads()));
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    releaseCatalogueEffect();
    benchmark::Shutdown();
    return 0;
}
