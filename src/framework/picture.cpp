#include "framework/picture.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Weights of the bilinear filter are in 1/2048. A horizontally filtered sample is kept in
// 1/128 of a level (at most 255 * 128, in 16 bits, so the vertical pass vectorises with
// 16-bit multiplies); the vertical blend of two is at most 255 * 128 * 2048, in 32 bits.
constexpr int kWeightBits = 11;
constexpr uint32_t kWeightOne = 1u << kWeightBits;
constexpr int kRowShift = 4;  // 2048 -> 128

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

// One source row filtered horizontally to the target width, in units of 1/128.
void filterRow(const unsigned char* row, const std::vector<Tap>& xs, uint16_t* out) {
    constexpr uint32_t kHalf = 1u << (kRowShift - 1);
    std::size_t x = 0;
#if defined(__SSE2__)
    // Two target pixels per step: the eight channel pairs (a, b) interleaved as 16-bit
    // values, multiplied by (wa, wb) and summed pairwise; the same integers as below.
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(static_cast<int>(kHalf));
    for (; x + 2 <= xs.size(); x += 2) {
        uint32_t a0, b0, a1, b1;
        std::memcpy(&a0, row + static_cast<std::size_t>(xs[x].first) * 4, 4);
        std::memcpy(&b0, row + static_cast<std::size_t>(xs[x].second) * 4, 4);
        std::memcpy(&a1, row + static_cast<std::size_t>(xs[x + 1].first) * 4, 4);
        std::memcpy(&b1, row + static_cast<std::size_t>(xs[x + 1].second) * 4, 4);
        const __m128i p0 = _mm_unpacklo_epi8(
            _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(a0)),
                              _mm_cvtsi32_si128(static_cast<int>(b0))),
            zero);
        const __m128i p1 = _mm_unpacklo_epi8(
            _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(a1)),
                              _mm_cvtsi32_si128(static_cast<int>(b1))),
            zero);
        // Weight pairs (wa, wb) as two 16-bit halves of one 32-bit lane.
        const int w0 = static_cast<int>((kWeightOne - xs[x].weight) | (xs[x].weight << 16));
        const int w1 =
            static_cast<int>((kWeightOne - xs[x + 1].weight) | (xs[x + 1].weight << 16));
        const __m128i s0 = _mm_srli_epi32(
            _mm_add_epi32(_mm_madd_epi16(p0, _mm_set1_epi32(w0)), half), kRowShift);
        const __m128i s1 = _mm_srli_epi32(
            _mm_add_epi32(_mm_madd_epi16(p1, _mm_set1_epi32(w1)), half), kRowShift);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), _mm_packs_epi32(s0, s1));
    }
#endif
    for (; x < xs.size(); ++x) {
        const unsigned char* a = row + static_cast<std::size_t>(xs[x].first) * 4;
        const unsigned char* b = row + static_cast<std::size_t>(xs[x].second) * 4;
        const uint32_t wb = xs[x].weight;
        const uint32_t wa = kWeightOne - wb;
        for (int c = 0; c < 4; ++c)
            out[x * 4 + c] = static_cast<uint16_t>((a[c] * wa + b[c] * wb + kHalf) >> kRowShift);
    }
}

void resizeBilinear(const Picture& source, Picture& target) {
    const std::vector<Tap> xs = taps(target.width, source.width);
    const std::vector<Tap> ys = taps(target.height, source.height);
    const std::size_t sourceRow = static_cast<std::size_t>(source.width) * 4;
    const std::size_t targetRow = static_cast<std::size_t>(target.width) * 4;
    // The two source rows of the current target row, filtered; kept while consecutive
    // target rows share them.
    std::vector<uint16_t> rows[2] = {std::vector<uint16_t>(targetRow),
                                     std::vector<uint16_t>(targetRow)};
    int held[2] = {-1, -1};
    // Filtered source row sourceY, keeping the slot that holds row keep.
    auto filtered = [&](int sourceY, int keep) -> const uint16_t* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == sourceY) return rows[k].data();
        const int k = held[0] == keep ? 1 : 0;
        filterRow(source.pixels.get() + sourceRow * static_cast<std::size_t>(sourceY), xs,
                  rows[k].data());
        held[k] = sourceY;
        return rows[k].data();
    };
    constexpr int kShift = 2 * kWeightBits - kRowShift;
    constexpr uint32_t kRound = 1u << (kShift - 1);
    for (int y = 0; y < target.height; ++y) {
        const Tap& t = ys[static_cast<std::size_t>(y)];
        const uint16_t* a = filtered(t.first, t.second);
        const uint16_t* b = filtered(t.second, t.first);
        const uint16_t wb = static_cast<uint16_t>(t.weight);
        const uint16_t wa = static_cast<uint16_t>(kWeightOne - t.weight);
        unsigned char* out = target.pixels.get() + targetRow * static_cast<std::size_t>(y);
        for (std::size_t i = 0; i < targetRow; ++i)
            out[i] = static_cast<unsigned char>(
                (static_cast<uint32_t>(a[i]) * wa + static_cast<uint32_t>(b[i]) * wb + kRound) >>
                kShift);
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
