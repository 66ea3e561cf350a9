// Deterministic test pictures for the benchmarks.
#include <map>
#include <utility>

#include <opencv2/core.hpp>

#include "default_picture.h"
#include "support/bench.h"

namespace morvane {
namespace bench {

namespace {

// A small integer hash: fine detail that does not repeat across the frame.
uint32_t hash(uint32_t x) {
    // Shifts and odd multipliers are each reversible modulo 2^32, so different inputs never give
    // the same output.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Frames already drawn, by size: drawing the picture at 1920x1080 takes longer than many
// of the frames it feeds, and every effect row asks for it.
using FrameCache = std::map<std::pair<int, int>, std::vector<uint8_t>>;

}  // namespace

const std::vector<uint8_t>& pictureFrame(int width, int height) {
    static FrameCache cache;
    auto it = cache.find({width, height});
    if (it == cache.end())
        it = cache.emplace(std::make_pair(width, height), drawDefaultPicture(width, height)).first;
    return it->second;
}

const std::vector<uint8_t>& noiseFrame(int width, int height) {
    static FrameCache cache;
    auto it = cache.find({width, height});
    if (it != cache.end()) return it->second;
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < frame.size() / 4; ++i) {
        const uint32_t v = hash(static_cast<uint32_t>(i) * 0x9e3779b9U + 0x5bd1e995U);
        frame[i * 4 + 0] = static_cast<uint8_t>(v);
        frame[i * 4 + 1] = static_cast<uint8_t>(v >> 8);
        frame[i * 4 + 2] = static_cast<uint8_t>(v >> 16);
        frame[i * 4 + 3] = 255;
    }
    return cache.emplace(std::make_pair(width, height), std::move(frame)).first->second;
}

std::vector<uint8_t> makeTestFrame(int width, int height, uint32_t seed) {
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t noise = hash(seed * 0x9e3779b9U + static_cast<uint32_t>(y) * 65599U +
                                        static_cast<uint32_t>(x));
            uint8_t* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
            const int gx = width > 1 ? x * 255 / (width - 1) : 0;
            const int gy = height > 1 ? y * 255 / (height - 1) : 0;
            p[0] = static_cast<uint8_t>((gx * 3 + static_cast<int>(noise & 31)) / 4 + 8);
            p[1] = static_cast<uint8_t>((gy * 3 + static_cast<int>((noise >> 5) & 31)) / 4 + 8);
            p[2] = static_cast<uint8_t>(((gx + gy) / 2 * 3 + static_cast<int>((noise >> 10) & 63)) /
                                        4);
            p[3] = 255;
        }
    }
    return frame;
}

cv::Mat makeTestImage(int width, int height, int type, uint32_t seed) {
    const std::vector<uint8_t> frame = makeTestFrame(width, height, seed);
    const int channels = CV_MAT_CN(type);
    // More than four channels would read into the next pixel of the BGRA frame.
    CV_Assert(CV_MAT_DEPTH(type) == CV_8U && channels >= 1 && channels <= 4);
    cv::Mat image(height, width, type);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.ptr<uint8_t>(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                row[x * channels + c] = frame[(static_cast<size_t>(y) * width + x) * 4 + c];
    }
    return image;
}

}  // namespace bench
}  // namespace morvane
