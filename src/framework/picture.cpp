#include "framework/picture.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "framework/picture_codec.h"
#include "framework/utf8.h"
#include "primitives/simd_lanes.h"
#include "framework/vector_path.h"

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
    int first;        // first source sample
    int second;       // second source sample (equal to first at the edges)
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

// The horizontal filter of one target row, prepared once per resize: for each target
// pixel x the first of two adjacent source pixels, pair[x] (the pair is read as 8 bytes),
// and their weights, weights[4x .. 4x+3] = wa | wb << 16 for each channel. Where the
// filter takes one edge pixel alone (second == first, weight of second 0), the pair
// holds that pixel with weight 2048 and its neighbour with 0: the same sums. A source one
// pixel wide has no pair: pair is then empty and the plain loop does the row.
struct RowFilter {
    std::vector<Tap> xs;
    std::vector<uint32_t> pair;
    std::vector<uint32_t> weights;

    RowFilter(int targetWidth, int sourceWidth) : xs(taps(targetWidth, sourceWidth)) {
        if (sourceWidth < 2) return;
        pair.resize(xs.size());
        weights.resize(xs.size() * 4);
        for (std::size_t x = 0; x < xs.size(); ++x) {
            const Tap& t = xs[x];
            uint32_t first = static_cast<uint32_t>(t.first), wb = t.weight;
            if (t.first == t.second && t.first == sourceWidth - 1) {
                first = static_cast<uint32_t>(sourceWidth - 2);
                wb = kWeightOne;
            }
            pair[x] = first;
            for (int c = 0; c < 4; ++c) weights[4 * x + c] = (kWeightOne - wb) | (wb << 16);
        }
    }
};

constexpr uint32_t kRowHalf = 1u << (kRowShift - 1);

// The plain form: (a * wa + b * wb + 8) >> 4 per channel, in units of 1/128.
void filterRowPlain(const unsigned char* row, const std::vector<Tap>& xs, std::size_t from,
                    uint16_t* out) {
    for (std::size_t x = from; x < xs.size(); ++x) {
        const unsigned char* a = row + static_cast<std::size_t>(xs[x].first) * 4;
        const unsigned char* b = row + static_cast<std::size_t>(xs[x].second) * 4;
        const uint32_t wb = xs[x].weight;
        const uint32_t wa = kWeightOne - wb;
        for (int c = 0; c < 4; ++c)
            out[x * 4 + c] = static_cast<uint16_t>((a[c] * wa + b[c] * wb + kRowHalf) >> kRowShift);
    }
}

// The vertical blend of two filtered rows into n bytes, from byte `from` on:
// (a * wa + b * wb + 2^17) >> 18, in units of 1/128 times 1/2048.
constexpr int kBlendShift = 2 * kWeightBits - kRowShift;
constexpr uint32_t kBlendRound = 1u << (kBlendShift - 1);

void blendRowsPlain(const uint16_t* a, const uint16_t* b, uint32_t wa, uint32_t wb,
                    std::size_t from, std::size_t n, unsigned char* out) {
    for (std::size_t i = from; i < n; ++i)
        out[i] = static_cast<unsigned char>((a[i] * wa + b[i] * wb + kBlendRound) >> kBlendShift);
}

#if defined(__SSE2__)
// Two target pixels per step: the pairs (a, b) of both, interleaved channel by channel as
// 16-bit values and multiplied by (wa, wb) with madd; the same integers as the plain form
// (a, b <= 255 and wa + wb = 2048, so every value fits a signed 16-bit lane).
void filterRowSse2(const unsigned char* row, const RowFilter& f, uint16_t* out) {
    const std::size_t n = f.pair.size();
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(static_cast<int>(kRowHalf));
    std::size_t x = 0;
    for (; x + 2 <= n; x += 2) {
        const __m128i p0 =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * std::size_t(f.pair[x])));
        const __m128i p1 =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * std::size_t(f.pair[x + 1])));
        const __m128i ab = _mm_unpacklo_epi32(p0, p1);  // a0 a1 b0 b1
        const __m128i mixed = _mm_unpacklo_epi8(ab, _mm_srli_si128(ab, 8));
        const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&f.weights[4 * x]));
        const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&f.weights[4 * x + 4]));
        const __m128i s0 = _mm_srli_epi32(
            _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(mixed, zero), w0), half), kRowShift);
        const __m128i s1 = _mm_srli_epi32(
            _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(mixed, zero), w1), half), kRowShift);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), _mm_packs_epi32(s0, s1));
    }
    filterRowPlain(row, f.xs, x, out);
}

// 16 bytes per step: (a, b) pairs against (wa, wb) with madd; a, b <= 255 * 128 and
// wa + wb = 2048 keep every value within the signed 16- and 32-bit lanes.
void blendRowsSse2(const uint16_t* a, const uint16_t* b, uint32_t wa, uint32_t wb, std::size_t n,
                   unsigned char* out) {
    const __m128i w = _mm_set1_epi32(static_cast<int>(wa | (wb << 16)));
    const __m128i round = _mm_set1_epi32(static_cast<int>(kBlendRound));
    auto blend8 = [&](const uint16_t* pa, const uint16_t* pb) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb));
        const __m128i lo = _mm_srli_epi32(
            _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(va, vb), w), round), kBlendShift);
        const __m128i hi = _mm_srli_epi32(
            _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(va, vb), w), round), kBlendShift);
        return _mm_packs_epi32(lo, hi);
    };
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(blend8(a + i, b + i), blend8(a + i + 8, b + i + 8)));
    blendRowsPlain(a, b, wa, wb, i, n, out);
}
#endif

#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
// The same two loops, twice as wide.
void filterRowAvx2(const unsigned char* row, const RowFilter& f, uint16_t* out) {
    const std::size_t n = f.pair.size();
    const __m128i mix = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i half = _mm256_set1_epi32(static_cast<int>(kRowHalf));
    auto two = [&](std::size_t x) {
        // a0 b0 a1 b1 -> a0 b0 channel by channel, then a1 b1; widened to 16 bits.
        const __m128i lo =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * std::size_t(f.pair[x])));
        const __m128i both = _mm_castpd_si128(
            _mm_loadh_pd(_mm_castsi128_pd(lo),
                         reinterpret_cast<const double*>(row + 4 * std::size_t(f.pair[x + 1]))));
        const __m256i pairs = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(both, mix));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&f.weights[4 * x]));
        return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, w), half), kRowShift);
    };
    std::size_t x = 0;
    for (; x + 4 <= n; x += 4) {
        // The pack works per 128-bit half: pixels 0 2 1 3, put back in order.
        const __m256i v = _mm256_packs_epi32(two(x), two(x + 2));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x * 4),
                            _mm256_permute4x64_epi64(v, 0xD8));
    }
    filterRowPlain(row, f.xs, x, out);
}

void blendRowsAvx2(const uint16_t* a, const uint16_t* b, uint32_t wa, uint32_t wb, std::size_t n,
                   unsigned char* out) {
    const __m256i w = _mm256_set1_epi32(static_cast<int>(wa | (wb << 16)));
    const __m256i round = _mm256_set1_epi32(static_cast<int>(kBlendRound));
    auto blend16 = [&](const uint16_t* pa, const uint16_t* pb) {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pa));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pb));
        const __m256i lo = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(va, vb), w), round),
            kBlendShift);
        const __m256i hi = _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(va, vb), w), round),
            kBlendShift);
        return _mm256_packs_epi32(lo, hi);  // in order: the unpacks and the pack pair up per half
    };
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v =
            _mm256_packus_epi16(blend16(a + i, b + i), blend16(a + i + 16, b + i + 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(v, 0xD8));
    }
    blendRowsPlain(a, b, wa, wb, i, n, out);
}
MORVANE_AVX2_END
#endif

void filterRow(const unsigned char* row, const RowFilter& f, VectorPath path, uint16_t* out) {
    if (f.pair.empty()) {
        filterRowPlain(row, f.xs, 0, out);
        return;
    }
#if defined(MORVANE_AVX2_PATH)
    if (path == VectorPath::Avx2) {
        filterRowAvx2(row, f, out);
        return;
    }
#endif
    (void)path;
#if defined(__SSE2__)
    filterRowSse2(row, f, out);
#else
    filterRowPlain(row, f.xs, 0, out);
#endif
}

void blendRows(const uint16_t* a, const uint16_t* b, uint32_t wa, uint32_t wb, std::size_t n,
               VectorPath path, unsigned char* out) {
#if defined(MORVANE_AVX2_PATH)
    if (path == VectorPath::Avx2) {
        blendRowsAvx2(a, b, wa, wb, n, out);
        return;
    }
#endif
    (void)path;
#if defined(__SSE2__)
    blendRowsSse2(a, b, wa, wb, n, out);
#else
    blendRowsPlain(a, b, wa, wb, 0, n, out);
#endif
}

void resizeBilinear(const Picture& source, Picture& target) {
    const RowFilter xs(target.width, source.width);
    const std::vector<Tap> ys = taps(target.height, source.height);
    const VectorPath path = vectorPath();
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
        filterRow(source.pixels.get() + sourceRow * static_cast<std::size_t>(sourceY), xs, path,
                  rows[k].data());
        held[k] = sourceY;
        return rows[k].data();
    };
    for (int y = 0; y < target.height; ++y) {
        const Tap& t = ys[static_cast<std::size_t>(y)];
        const uint16_t* a = filtered(t.first, t.second);
        const uint16_t* b = filtered(t.second, t.first);
        blendRows(a, b, kWeightOne - t.weight, t.weight, targetRow, path,
                  target.pixels.get() + targetRow * static_cast<std::size_t>(y));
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
