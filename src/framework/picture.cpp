#include "framework/picture.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "framework/picture_codec.h"
#include "framework/utf8.h"

namespace morvane {
namespace {

struct Picture {
    int width = 0;
    int height = 0;
    PixelBuffer pixels;

    void clear() {
        width = 0;
        height = 0;
        pixels.reset();
    }
};

Picture* pictureOf(void* handle) { return static_cast<Picture*>(handle); }

bool hasPixels(const Picture* p) { return p != nullptr && p->pixels != nullptr; }

// Weights of the bilinear filter are in 1/2048: a horizontal sample is at most
// 255 * 2048 and the vertical blend of two at most 255 * 2048 * 2048, inside 32 bits.
constexpr int kWeightBits = 11;
constexpr uint32_t kWeightOne = 1u << kWeightBits;

struct Tap {
    int first;      // first source sample
    int second;     // second source sample (equal to first at the edges)
    uint32_t weight;  // weight of the second sample, 0 .. kWeightOne
};

// Where each target sample falls in the source along one axis, centres aligned.
std::vector<Tap> taps(int targetSize, int sourceSize) {
    std::vector<Tap> out(static_cast<std::size_t>(targetSize));
    const double scale = static_cast<double>(sourceSize) / targetSize;
    for (int i = 0; i < targetSize; ++i) {
        const double s = (i + 0.5) * scale - 0.5;
        Tap t{0, 0, 0};
        if (s > 0) {
            const int base = static_cast<int>(s);  // s > 0: truncation is the floor
            if (base >= sourceSize - 1) {
                t.first = t.second = sourceSize - 1;
            } else {
                t.first = base;
                t.second = base + 1;
                t.weight = static_cast<uint32_t>((s - base) * kWeightOne + 0.5);
            }
        }
        out[static_cast<std::size_t>(i)] = t;
    }
    return out;
}

// One source row filtered horizontally to the target width, in units of 1/2048.
void filterRow(const unsigned char* row, const std::vector<Tap>& xs, uint32_t* out) {
    for (std::size_t x = 0; x < xs.size(); ++x) {
        const unsigned char* a = row + static_cast<std::size_t>(xs[x].first) * 4;
        const unsigned char* b = row + static_cast<std::size_t>(xs[x].second) * 4;
        const uint32_t wb = xs[x].weight;
        const uint32_t wa = kWeightOne - wb;
        for (int c = 0; c < 4; ++c) out[x * 4 + c] = a[c] * wa + b[c] * wb;
    }
}

void resizeBilinear(const Picture& source, Picture& target) {
    const std::vector<Tap> xs = taps(target.width, source.width);
    const std::vector<Tap> ys = taps(target.height, source.height);
    const std::size_t sourceRow = static_cast<std::size_t>(source.width) * 4;
    const std::size_t targetRow = static_cast<std::size_t>(target.width) * 4;
    // The two source rows of the current target row, filtered; kept while consecutive
    // target rows share them.
    std::vector<uint32_t> rows[2] = {std::vector<uint32_t>(targetRow),
                                     std::vector<uint32_t>(targetRow)};
    int held[2] = {-1, -1};
    // Filtered source row sourceY, keeping the slot that holds row keep.
    auto filtered = [&](int sourceY, int keep) -> const uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == sourceY) return rows[k].data();
        const int k = held[0] == keep ? 1 : 0;
        filterRow(source.pixels.get() + sourceRow * static_cast<std::size_t>(sourceY), xs,
                  rows[k].data());
        held[k] = sourceY;
        return rows[k].data();
    };
    constexpr uint32_t kRound = 1u << (2 * kWeightBits - 1);
    for (int y = 0; y < target.height; ++y) {
        const Tap& t = ys[static_cast<std::size_t>(y)];
        const uint32_t* a = filtered(t.first, t.second);
        const uint32_t* b = filtered(t.second, t.first);
        const uint32_t wb = t.weight;
        const uint32_t wa = kWeightOne - wb;
        unsigned char* out = target.pixels.get() + targetRow * static_cast<std::size_t>(y);
        for (std::size_t i = 0; i < targetRow; ++i)
            out[i] = static_cast<unsigned char>((a[i] * wa + b[i] * wb + kRound) >>
                                                (2 * kWeightBits));
    }
}

}  // namespace

void* DICreate() { return new (std::nothrow) Picture(); }

void DIDestroy(void* handle) { delete pictureOf(handle); }

int DILoadImage32B(void* handle, const wchar_t* path) {
    Picture* p = pictureOf(handle);
    if (p == nullptr) return 0;
    p->clear();
    try {
        std::string utf8;
        if (path == nullptr || !wideToUtf8(path, utf8)) return 0;
        DecodedPicture decoded;
        if (!decodePictureFile(utf8.c_str(), decoded)) return 0;
        p->width = decoded.width;
        p->height = decoded.height;
        p->pixels = std::move(decoded.pixels);
        return 1;
    } catch (...) {
        p->clear();
        return 0;
    }
}

int DISetContent(void* handle, int width, int height, int bits) {
    Picture* p = pictureOf(handle);
    if (p == nullptr) return 0;
    p->clear();
    if (bits != 32 || width < 1 || height < 1 ||
        static_cast<int64_t>(width) * height * 4 > INT32_MAX)
        return 0;
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    p->pixels.reset(static_cast<unsigned char*>(std::calloc(bytes, 1)));
    if (p->pixels == nullptr) return 0;
    p->width = width;
    p->height = height;
    return 1;
}

int DIImageResize(void* target, void* source, IMAGE_INTERPOLATION mode) {
    Picture* t = pictureOf(target);
    const Picture* s = pictureOf(source);
    if (mode != IMAGE_INTERPOLATION_BILINEAR || !hasPixels(t) || !hasPixels(s)) return 0;
    if (t == s) return 1;  // same size: bilinear with aligned centres is the identity
    try {
        resizeBilinear(*s, *t);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

unsigned char* DIGetBits(void* handle) {
    Picture* p = pictureOf(handle);
    return p == nullptr ? nullptr : p->pixels.get();
}

int DIGetWidth(void* handle) {
    Picture* p = pictureOf(handle);
    return p == nullptr ? 0 : p->width;
}

int DIGetHeight(void* handle) {
    Picture* p = pictureOf(handle);
    return p == nullptr ? 0 : p->height;
}

int DIGetDataSize(void* handle) {
    Picture* p = pictureOf(handle);
    return p == nullptr ? 0 : p->width * p->height * 4;
}

}  // namespace morvane
