// Stack Blur (running weighted sums over a ring of 2r + 1 pixels): each output is the
// triangle-weighted mean of its 2r + 1 neighbours, at constant cost per pixel whatever the
// radius. Lines are blurred several at a time, side by side in one vector (4 lines with
// SSE2, 8 with AVX2, see stackblur_lines.inc): columns are blurred in place, a block of
// rows is transposed into a strip first and back afterwards. Every byte lane (alpha
// included) is summed, and only B, G, R are written back.
#include "primitives/stackblur.h"
#include "framework/zeroed_buffer.h"
#include "primitives/simd_lanes.h"
#include "framework/vector_path.h"

#include <algorithm>
#include <cstring>

#include "morvane/primitives.h"

namespace morvane {
namespace {

constexpr unsigned kMaxStack = 2 * kStackBlurMaxRadius + 1;

// (sum * mul) >> shr for sum < 2^24, mul <= 512, shr >= 9, in 32-bit lanes: split sum at
// bit 9 so neither partial product overflows. Equal to the 64-bit product and shift.
inline uint32_t mulShift(uint32_t sum, uint32_t mul, uint32_t shrMinus9) {
    const uint32_t hi = sum >> 9;
    const uint32_t lo = sum & 511u;
    return (hi * mul + ((lo * mul) >> 9)) >> shrMinus9;
}

// N lines blurred together. Line j's pixel i lives at first + j * lineStep + i * pixStep.
// Contiguous means lineStep == 4, so the N pixels of one position are adjacent bytes.
template <int N, bool Contiguous>
void blurLines(unsigned char* first, ptrdiff_t lineStep, ptrdiff_t pixStep, size_t len,
               unsigned r) {
    constexpr int K = 4 * N;
    uint32_t sum[K] = {}, sumIn[K] = {}, sumOut[K] = {};
    alignas(16) uint8_t stack[kMaxStack][K];
    alignas(16) uint8_t px[K];
    alignas(16) uint8_t res[K];

    auto load = [&](size_t i, uint8_t* out) {
        unsigned char* p = first + ptrdiff_t(i) * pixStep;
        if (Contiguous) {
            std::memcpy(out, p, K);
        } else {
            for (int j = 0; j < N; ++j) std::memcpy(out + 4 * j, p + j * lineStep, 4);
        }
    };
    auto store = [&](size_t i, const uint8_t* in) {
        unsigned char* p = first + ptrdiff_t(i) * pixStep;
        if (Contiguous) {
            std::memcpy(p, in, K);
        } else {
            for (int j = 0; j < N; ++j) std::memcpy(p + j * lineStep, in + 4 * j, 4);
        }
    };

    const size_t last = len - 1;
    load(0, px);
    for (unsigned i = 0; i <= r; ++i) {
        std::memcpy(stack[i], px, K);
        for (int k = 0; k < K; ++k) {
            sumOut[k] += px[k];
            sum[k] += px[k] * (i + 1);
        }
    }
    for (unsigned i = 1; i <= r; ++i) {
        load(std::min<size_t>(i, last), px);
        std::memcpy(stack[i + r], px, K);
        for (int k = 0; k < K; ++k) {
            sumIn[k] += px[k];
            sum[k] += px[k] * (r + 1 - i);
        }
    }

    const unsigned div = 2 * r + 1;
    const uint32_t mul = stackblur_mul[r];
    const uint32_t shr9 = stackblur_shr[r] - 9u;
    unsigned sp = r;
    size_t xp = std::min<size_t>(r, last);
    for (size_t x = 0; x < len; ++x) {
        load(x, px);
        for (int k = 0; k < K; ++k) res[k] = uint8_t(mulShift(sum[k], mul, shr9));
        // Colour never above the pixel's own alpha; alpha itself is kept.
        for (int j = 0; j < N; ++j) {
            const uint8_t a = px[4 * j + 3];
            for (int c = 0; c < 3; ++c) px[4 * j + c] = std::min(res[4 * j + c], a);
        }
        store(x, px);

        unsigned s = sp + r + 1;
        if (s >= div) s -= div;
        if (xp < last) ++xp;
        // xp is ahead of x except on the final position, whose update is never used.
        load(xp, px);
        uint8_t* out = stack[s];
        for (int k = 0; k < K; ++k) {
            sum[k] -= sumOut[k];
            sumOut[k] -= out[k];
            out[k] = px[k];
            sumIn[k] += px[k];
            sum[k] += sumIn[k];
        }
        if (++sp == div) sp = 0;
        const uint8_t* in = stack[sp];
        for (int k = 0; k < K; ++k) {
            sumOut[k] += in[k];
            sumIn[k] -= in[k];
        }
    }
}

// The multiply of the 32-bit AVX2 pass, (sum * mul) >> shr, keeps the product itself in
// 32 bits: sum <= 255 * (r + 1)^2 and mul = ceil(2^shr / (r + 1)^2), so the product stays
// below 255 * (2^shr + (r + 1)^2), which is under 2^32 for every radius (shr <= 24).
constexpr bool productsFit32() {
    for (unsigned r = 0; r <= kStackBlurMaxRadius; ++r) {
        const uint64_t d = uint64_t(r + 1) * (r + 1);
        if (255 * d * stackblur_mul[r] >= (uint64_t(1) << 32)) return false;
    }
    return true;
}
static_assert(productsFit32(), "stack blur products must fit 32 bits");

// The 16-bit pass covers radius 1 .. 15: sums up to 255 * (r + 1)^2 fit 16 bits, and
// 11 <= shr <= 17 (see NarrowScale).
constexpr bool narrowRadiiFit16() {
    for (unsigned r = 1; r <= 15; ++r) {
        if (255 * (r + 1) * (r + 1) > 65535 || stackblur_shr[r] < 11 || stackblur_shr[r] > 17)
            return false;
    }
    return true;
}
static_assert(narrowRadiiFit16(), "the 16-bit stack blur radii must fit 16 bits");

// 32 aligned bytes: the unit of the column pass's running sums.
struct alignas(32) StateBlock {
    uint8_t bytes[32];
};

#if defined(__SSE2__)
namespace sse2 {
using V = simd::Sse2;
#include "primitives/stackblur_lines.inc"
}  // namespace sse2
#endif

#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
namespace avx2 {
using V = simd::Avx2;
#include "primitives/stackblur_lines.inc"
}  // namespace avx2
MORVANE_AVX2_END
#endif

// Pixels 0 .. w-1 of rows y0 .. y1-1 of src into img (nothing to do when they are one).
void copyRows(const unsigned char* src, unsigned char* img, size_t w, size_t pitch, size_t y0,
              size_t y1) {
    if (src == img) return;
    for (size_t y = y0; y < y1; ++y) std::memmove(img + y * pitch, src + y * pitch, w * 4);
}

}  // namespace

void stackBlurRowsPortable(unsigned char* img, size_t w, size_t pitch, size_t y0, size_t y1,
                           unsigned radius) {
    if (!img || w == 0 || y1 <= y0) return;
    const unsigned r = std::min(radius, kStackBlurMaxRadius);
    constexpr size_t kBlock = 4;
    size_t y = y0;
    for (; y + kBlock <= y1; y += kBlock)
        blurLines<kBlock, false>(img + y * pitch, ptrdiff_t(pitch), 4, w, r);
    for (; y < y1; ++y) blurLines<1, true>(img + y * pitch, 4, 4, w, r);
}

void stackBlurColumnsPortable(unsigned char* img, size_t h, size_t pitch, size_t x0, size_t x1,
                              unsigned radius) {
    if (!img || h == 0 || x1 <= x0) return;
    const unsigned r = std::min(radius, kStackBlurMaxRadius);
    constexpr size_t kBlock = 16;
    size_t x = x0;
    for (; x + kBlock <= x1; x += kBlock)
        blurLines<kBlock, true>(img + 4 * x, 4, ptrdiff_t(pitch), h, r);
    for (; x + 4 <= x1; x += 4) blurLines<4, true>(img + 4 * x, 4, ptrdiff_t(pitch), h, r);
    for (; x < x1; ++x) blurLines<1, true>(img + 4 * x, 4, ptrdiff_t(pitch), h, r);
}

#if defined(__SSE2__)
void stackBlurRows(unsigned char* img, size_t w, size_t pitch, size_t y0, size_t y1,
                   unsigned radius) {
    stackBlurRowsFrom(img, img, w, pitch, y0, y1, radius);
}

void stackBlurRowsFrom(const unsigned char* src, unsigned char* img, size_t w, size_t pitch,
                       size_t y0, size_t y1, unsigned radius) {
    if (!src || !img || w == 0 || y1 <= y0) return;
    const unsigned r = std::min(radius, kStackBlurMaxRadius);
    const bool avx2 = vectorPath() == VectorPath::Avx2;
    const auto strip = allocateBuffer<uint8_t>(w * 32);
    if (!strip) {
        copyRows(src, img, w, pitch, y0, y1);
        stackBlurRowsPortable(img, w, pitch, y0, y1, r);
        return;
    }
#if defined(MORVANE_AVX2_PATH)
    if (avx2) {
        avx2::blurRows(src, img, w, pitch, y0, y1, r, strip.get());
        return;
    }
#endif
    (void)avx2;
    sse2::blurRows(src, img, w, pitch, y0, y1, r, strip.get());
}

namespace {

// The column pass, row by row (see blurColumnsByRows) when byRows is set and its memory is
// there, else column by column.
void columnsPass(unsigned char* img, size_t h, size_t pitch, size_t x0, size_t x1, unsigned r,
                 bool byRows) {
    const bool avx2 = vectorPath() == VectorPath::Avx2;
    const auto strip = allocateBuffer<uint8_t>(h * 32);
    if (!strip) {
        stackBlurColumnsPortable(img, h, pitch, x0, x1, r);
        return;
    }
    // Row by row: the running sums of each group of columns (up to 8 vectors) and the last
    // r + 1 rows of the groups.
    const size_t lines = avx2 ? 8 : 4, vectorBytes = 4 * lines;
    const size_t lineBytes = (x1 - x0) / lines * vectorBytes;
    ZeroedArray<StateBlock> state;
    ZeroedArray<uint8_t> ring;
    if (byRows && lineBytes != 0) {
        state = allocateBuffer<StateBlock>(lineBytes * 8 / sizeof(StateBlock));
        ring = allocateBuffer<uint8_t>(lineBytes * (r + 1));
    }
    byRows = byRows && state && ring;
    void* sums = byRows ? state.get() : nullptr;
    uint8_t* rows = byRows ? ring.get() : nullptr;
#if defined(MORVANE_AVX2_PATH)
    if (avx2) {
        avx2::blurColumns(img, h, pitch, x0, x1, r, strip.get(), sums, rows);
        return;
    }
#endif
    (void)avx2;
    sse2::blurColumns(img, h, pitch, x0, x1, r, strip.get(), sums, rows);
}

}  // namespace

void stackBlurColumns(unsigned char* img, size_t h, size_t pitch, size_t x0, size_t x1,
                      unsigned radius) {
    if (!img || h == 0 || x1 <= x0) return;
    const unsigned r = std::min(radius, kStackBlurMaxRadius);
    // A walk down each group of columns fetches a new line, in a new page, at every step:
    // cheap while the image stays in the caches, slow once it leaves them. Past 12 MB the
    // pass runs row by row, as long as its copy of the last r + 1 rows stays within 2 MB.
    const bool large = h * pitch > (size_t{12} << 20);
    const bool ringFits = (x1 - x0) * 4 * (size_t{r} + 1) <= (size_t{2} << 20);
    columnsPass(img, h, pitch, x0, x1, r, large && ringFits);
}

void stackBlurColumnsByRows(unsigned char* img, size_t h, size_t pitch, size_t x0, size_t x1,
                            unsigned radius) {
    if (!img || h == 0 || x1 <= x0) return;
    columnsPass(img, h, pitch, x0, x1, std::min(radius, kStackBlurMaxRadius), true);
}
#else
void stackBlurRows(unsigned char* img, size_t w, size_t pitch, size_t y0, size_t y1,
                   unsigned radius) {
    stackBlurRowsPortable(img, w, pitch, y0, y1, radius);
}

void stackBlurRowsFrom(const unsigned char* src, unsigned char* img, size_t w, size_t pitch,
                       size_t y0, size_t y1, unsigned radius) {
    if (!src || !img || w == 0 || y1 <= y0) return;
    copyRows(src, img, w, pitch, y0, y1);
    stackBlurRowsPortable(img, w, pitch, y0, y1, radius);
}

void stackBlurColumns(unsigned char* img, size_t h, size_t pitch, size_t x0, size_t x1,
                      unsigned radius) {
    stackBlurColumnsPortable(img, h, pitch, x0, x1, radius);
}

void stackBlurColumnsByRows(unsigned char* img, size_t h, size_t pitch, size_t x0, size_t x1,
                            unsigned radius) {
    stackBlurColumnsPortable(img, h, pitch, x0, x1, radius);
}
#endif

}  // namespace morvane

using morvane::kStackBlurMaxRadius;

extern "C" MORVANE_EXPORT void stackblurMulThread(unsigned char* img, unsigned int w,
                                                  unsigned int h, unsigned int radius, int cores,
                                                  int core, int step) {
    if (!img || w == 0 || h == 0 || cores < 1 || core < 0 || core >= cores) return;
    const uint64_t n = uint64_t(unsigned(cores));
    const uint64_t c = uint64_t(unsigned(core));
    const size_t pitch = size_t(w) * 4;
    const unsigned r = std::min(radius, kStackBlurMaxRadius);
    if (step == 1) {
        morvane::stackBlurRows(img, w, pitch, size_t(c * h / n), size_t((c + 1) * h / n), r);
    } else if (step == 2) {
        morvane::stackBlurColumns(img, h, pitch, size_t(c * w / n), size_t((c + 1) * w / n), r);
    }
}

extern "C" MORVANE_EXPORT void gaussianBlurMulThread(unsigned char* img, int w, int h, int radius) {
    if (!img || radius < 1 || w < 1 || h < 1) return;
    const unsigned r = std::min(unsigned(radius), kStackBlurMaxRadius);
    // The slices are independent within a pass; they run in order on this thread.
    for (int core = 0; core < 4; ++core)
        stackblurMulThread(img, unsigned(w), unsigned(h), r, 4, core, 1);
    for (int core = 0; core < 4; ++core)
        stackblurMulThread(img, unsigned(w), unsigned(h), r, 4, core, 2);
}
