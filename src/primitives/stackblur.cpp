// Stack Blur (running weighted sums over a ring of 2r + 1 pixels): each output is the
// triangle-weighted mean of its 2r + 1 neighbours, at constant cost per pixel whatever the
// radius. Lines are blurred several at a time so the inner loops run over whole blocks of
// bytes and vectorise; every byte lane (alpha included) is summed, and only B, G, R are
// written back.
#include "primitives/stackblur.h"
#include "primitives/buffer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The vector line pass: four lanes of 4 bytes (four lines side by side) per 16-byte
// position, data[x * pitch] holding position x. sumIn and sumOut stay below 255 * 255 and
// live in 16-bit lanes; sum (below 2^24) in 32-bit lanes.
struct Sums {
    __m128i sum[4], sumIn[2], sumOut[2];
};

inline __m128i mulShift4(__m128i sum, __m128i mul, __m128i shr9) {
    // hi = sum >> 9 and lo = sum & 511 both fit a signed 16-bit lane, so madd with
    // (mul, 0) multiplies them exactly into 32 bits.
    const __m128i hi = _mm_madd_epi16(_mm_srli_epi32(sum, 9), mul);
    const __m128i lo = _mm_madd_epi16(_mm_and_si128(sum, _mm_set1_epi32(511)), mul);
    return _mm_srl_epi32(_mm_add_epi32(hi, _mm_srli_epi32(lo, 9)), shr9);
}

void blurPositions(uint8_t* data, ptrdiff_t pitch, size_t len, unsigned r) {
    alignas(16) uint8_t stack[kMaxStack][16];
    const __m128i zero = _mm_setzero_si128();
    const size_t last = len - 1;

    // Start-up in plain integers, then into vectors.
    alignas(16) uint32_t sum[16] = {};
    alignas(16) uint16_t sumIn[16] = {}, sumOut[16] = {};
    const uint8_t* p0 = data;
    for (unsigned i = 0; i <= r; ++i) std::memcpy(stack[i], p0, 16);
    for (int k = 0; k < 16; ++k) {
        sumOut[k] = uint16_t(p0[k] * (r + 1));
        sum[k] = p0[k] * ((r + 1) * (r + 2) / 2);
    }
    for (unsigned i = 1; i <= r; ++i) {
        const uint8_t* q = data + ptrdiff_t(std::min<size_t>(i, last)) * pitch;
        std::memcpy(stack[i + r], q, 16);
        for (int k = 0; k < 16; ++k) {
            sumIn[k] = uint16_t(sumIn[k] + q[k]);
            sum[k] += q[k] * (r + 1 - i);
        }
    }
    // Lanes are reordered to match the 8 -> 16 -> 32-bit unpacking below: sum[q] holds
    // bytes 4q .. 4q + 3 of the position.
    __m128i vs[4], vin[2], vout[2];
    for (int q = 0; q < 4; ++q) vs[q] = _mm_load_si128(reinterpret_cast<const __m128i*>(sum + 4 * q));
    for (int q = 0; q < 2; ++q) {
        vin[q] = _mm_load_si128(reinterpret_cast<const __m128i*>(sumIn + 8 * q));
        vout[q] = _mm_load_si128(reinterpret_cast<const __m128i*>(sumOut + 8 * q));
    }

    const __m128i mul = _mm_set1_epi32(int(stackblur_mul[r]));
    const __m128i shr9 = _mm_cvtsi32_si128(int(stackblur_shr[r]) - 9);
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const unsigned div = 2 * r + 1;
    unsigned sp = r;
    size_t xp = std::min<size_t>(r, last);
    for (size_t x = 0; x < len; ++x) {
        uint8_t* at = data + ptrdiff_t(x) * pitch;
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i v01 = _mm_packs_epi32(mulShift4(vs[0], mul, shr9), mulShift4(vs[1], mul, shr9));
        const __m128i v23 = _mm_packs_epi32(mulShift4(vs[2], mul, shr9), mulShift4(vs[3], mul, shr9));
        // Colour never above the pixel's own alpha; alpha itself is kept.
        __m128i alpha = _mm_srli_epi32(px, 24);
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        const __m128i res = _mm_min_epu8(_mm_packus_epi16(v01, v23), alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                         _mm_or_si128(_mm_and_si128(res, colour), _mm_andnot_si128(colour, px)));

        unsigned s = sp + r + 1;
        if (s >= div) s -= div;
        if (xp < last) ++xp;
        // xp is ahead of x except on the final position, whose update is never used.
        const __m128i nx =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + ptrdiff_t(xp) * pitch));
        const __m128i old = _mm_load_si128(reinterpret_cast<const __m128i*>(stack[s]));
        _mm_store_si128(reinterpret_cast<__m128i*>(stack[s]), nx);
        if (++sp == div) sp = 0;
        const __m128i in = _mm_load_si128(reinterpret_cast<const __m128i*>(stack[sp]));

        const __m128i oldLo = _mm_unpacklo_epi8(old, zero), oldHi = _mm_unpackhi_epi8(old, zero);
        const __m128i nxLo = _mm_unpacklo_epi8(nx, zero), nxHi = _mm_unpackhi_epi8(nx, zero);
        // sum += (sumIn + new) - sumOut, in 32 bits.
        const __m128i inLo = _mm_add_epi16(vin[0], nxLo), inHi = _mm_add_epi16(vin[1], nxHi);
        vs[0] = _mm_add_epi32(vs[0], _mm_sub_epi32(_mm_unpacklo_epi16(inLo, zero),
                                                   _mm_unpacklo_epi16(vout[0], zero)));
        vs[1] = _mm_add_epi32(vs[1], _mm_sub_epi32(_mm_unpackhi_epi16(inLo, zero),
                                                   _mm_unpackhi_epi16(vout[0], zero)));
        vs[2] = _mm_add_epi32(vs[2], _mm_sub_epi32(_mm_unpacklo_epi16(inHi, zero),
                                                   _mm_unpacklo_epi16(vout[1], zero)));
        vs[3] = _mm_add_epi32(vs[3], _mm_sub_epi32(_mm_unpackhi_epi16(inHi, zero),
                                                   _mm_unpackhi_epi16(vout[1], zero)));
        const __m128i inL = _mm_unpacklo_epi8(in, zero), inH = _mm_unpackhi_epi8(in, zero);
        vout[0] = _mm_add_epi16(_mm_sub_epi16(vout[0], oldLo), inL);
        vout[1] = _mm_add_epi16(_mm_sub_epi16(vout[1], oldHi), inH);
        vin[0] = _mm_sub_epi16(inLo, inL);
        vin[1] = _mm_sub_epi16(inHi, inH);
    }
}

// Up to four lines gathered into a position-major strip (16 bytes per position), blurred
// and scattered back. Used for rows, and for the last columns that do not fill a block.
void blurGathered(unsigned char* first, ptrdiff_t lineStep, ptrdiff_t pixStep, int lines,
                  size_t len, unsigned r, uint8_t* strip) {
    std::memset(strip, 0, len * 16);
    for (size_t i = 0; i < len; ++i)
        for (int j = 0; j < lines; ++j)
            std::memcpy(&strip[16 * i + 4 * j], first + j * lineStep + ptrdiff_t(i) * pixStep, 4);
    blurPositions(strip, 16, len, r);
    for (size_t i = 0; i < len; ++i)
        for (int j = 0; j < lines; ++j)
            std::memcpy(first + j * lineStep + ptrdiff_t(i) * pixStep, &strip[16 * i + 4 * j], 4);
}
#endif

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
    if (!img || w == 0 || y1 <= y0) return;
    const unsigned r = std::min(radius, kStackBlurMaxRadius);
    WorkBuffer<uint8_t> strip;
    if (!strip.allocate(w * 16)) {
        stackBlurRowsPortable(img, w, pitch, y0, y1, r);
        return;
    }
    for (size_t y = y0; y < y1; y += 4)
        blurGathered(img + y * pitch, ptrdiff_t(pitch), 4, int(std::min<size_t>(4, y1 - y)), w, r,
                     strip.data());
}

void stackBlurColumns(unsigned char* img, size_t h, size_t pitch, size_t x0, size_t x1,
                      unsigned radius) {
    if (!img || h == 0 || x1 <= x0) return;
    const unsigned r = std::min(radius, kStackBlurMaxRadius);
    size_t x = x0;
    // Four adjacent columns are one 16-byte position: blurred in place.
    for (; x + 4 <= x1; x += 4) blurPositions(img + 4 * x, ptrdiff_t(pitch), h, r);
    if (x < x1) {
        WorkBuffer<uint8_t> strip;
        if (!strip.allocate(h * 16)) {
            stackBlurColumnsPortable(img, h, pitch, x, x1, r);
            return;
        }
        blurGathered(img + 4 * x, 4, ptrdiff_t(pitch), int(x1 - x), h, r, strip.data());
    }
}
#else
void stackBlurRows(unsigned char* img, size_t w, size_t pitch, size_t y0, size_t y1,
                   unsigned radius) {
    stackBlurRowsPortable(img, w, pitch, y0, y1, radius);
}

void stackBlurColumns(unsigned char* img, size_t h, size_t pitch, size_t x0, size_t x1,
                      unsigned radius) {
    stackBlurColumnsPortable(img, h, pitch, x0, x1, radius);
}
#endif

}  // namespace morvane

using morvane::kStackBlurMaxRadius;

extern "C" MORVANE_EXPORT void stackblurMulThread(unsigned char* img, unsigned int w,
                                                  unsigned int h, unsigned int radius,
                                                  int cores, int core, int step) {
    if (!img || w == 0 || h == 0 || cores < 1 || core < 0 || core >= cores) return;
    const uint64_t n = uint64_t(unsigned(cores));
    const uint64_t c = uint64_t(unsigned(core));
    const size_t pitch = size_t(w) * 4;
    const unsigned r = std::min(radius, kStackBlurMaxRadius);
    if (step == 1) {
        morvane::stackBlurRows(img, w, pitch, size_t(c * h / n), size_t((c + 1) * h / n), r);
    } else if (step == 2) {
        morvane::stackBlurColumns(img, h, pitch, size_t(c * w / n), size_t((c + 1) * w / n),
                                  r);
    }
}

extern "C" MORVANE_EXPORT void gaussianBlurMulThread(unsigned char* img, int w, int h,
                                                     int radius) {
    if (!img || radius < 1 || w < 1 || h < 1) return;
    const unsigned r = std::min(unsigned(radius), kStackBlurMaxRadius);
    // The slices are independent within a pass; they run in order on this thread.
    for (int core = 0; core < 4; ++core)
        stackblurMulThread(img, unsigned(w), unsigned(h), r, 4, core, 1);
    for (int core = 0; core < 4; ++core)
        stackblurMulThread(img, unsigned(w), unsigned(h), r, 4, core, 2);
}
