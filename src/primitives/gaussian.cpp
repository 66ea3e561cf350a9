// Integer separable Gaussian blur: a 1-D kernel of weights in 1/1024 and two passes that
// each convolve rows and write them transposed, so both passes read memory in order.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "morvane/primitives.h"
#include "primitives/buffer.h"

namespace {

using morvane::WorkBuffer;

// Rows convolved together; their transposed outputs are adjacent in the destination, so
// each output column receives whole cache lines.
constexpr int kRowBlock = 16;
// Output bytes accumulated at once, small enough for the sums to stay in L1.
constexpr size_t kTile = 512;

void storeKernelWeight(float* slot, int32_t value) { std::memcpy(slot, &value, sizeof value); }

// out[i] = sum over j of kernel[j] * in[i + step * j], i < n, in unsigned 32-bit arithmetic
// (wrapping as the weights dictate). A kernel whose weights all fit 16 bits takes a
// narrower multiply the compiler vectorises well; both give the same sums.
template <typename In>
void convolveTile(uint32_t* out, const In* in, size_t n, size_t step, const uint32_t* kernel,
                  size_t taps, bool narrow) {
    for (size_t i = 0; i < n; ++i) out[i] = 0;
    if (narrow) {
        for (size_t j = 0; j < taps; ++j) {
            const uint16_t kj = uint16_t(kernel[j]);
            const In* p = in + j * step;
            for (size_t i = 0; i < n; ++i) out[i] += uint32_t(uint16_t(p[i]) * uint32_t(kj));
        }
    } else {
        for (size_t j = 0; j < taps; ++j) {
            const uint32_t kj = kernel[j];
            const In* p = in + j * step;
            for (size_t i = 0; i < n; ++i) out[i] += uint32_t(p[i]) * kj;
        }
    }
}

inline uint8_t toByte(uint32_t sum) { return sum > 0x3FFFFu ? 255 : uint8_t((sum >> 10) & 255); }

bool narrowKernel(const uint32_t* kernel, size_t taps) {
    for (size_t j = 0; j < taps; ++j)
        if (kernel[j] > 0xFFFFu) return false;
    return true;
}

#if defined(__SSE2__)
// Vector convolution for kernels whose weights fit a signed 16-bit lane (the generator's are
// at most 1024). The padded row is first widened into 16-bit pairs, pairs[i] = (in[i],
// in[i + step]) and swapped[i] = (in[i + step], in[i]), so one madd weighs two taps at once
// without shuffling in the inner loop. A symmetric kernel adds the mirrored taps first and
// needs half the multiplies. Integer sums are exact in any order: the result is that of the
// plain sum, wrapping included.
class VectorConvolver {
public:
    VectorConvolver(const uint32_t* kernel, size_t radius, size_t step)
        : radius_(radius), step_(step) {
        const size_t taps = 2 * radius + 1;
        for (size_t j = 0; j < taps; ++j)
            if (kernel[j] > 0x7FFFu) return;
        const size_t chunkPairs = 2 * (kChunk + 16 + 2 * radius * step + 8) + 16;
        if (!weights_.allocate(taps / 2 + 2) || !pairs_.allocate(chunkPairs) ||
            !swapped_.allocate(chunkPairs))
            return;
        usable_ = true;
        symmetric_ = true;
        for (size_t j = 0; j < radius; ++j)
            symmetric_ = symmetric_ && kernel[j] == kernel[taps - 1 - j];
        auto weight = [&](size_t j) { return j < taps ? kernel[j] : 0u; };
        auto pairWeight = [](uint32_t lo, uint32_t hi) { return std::array<uint32_t, 4>{
            lo | hi << 16, lo | hi << 16, lo | hi << 16, lo | hi << 16}; };
        if (symmetric_) {
            // Tap pairs (j, j + 1) for j = 0, 2, ... below the centre, then the centre alone
            // (or with its neighbour when the number of mirrored pairs is odd).
            size_t j = 0;
            for (; j + 1 < radius; j += 2) weights_[pairCount_++] = pairWeight(weight(j), weight(j + 1));
            centre_ = j;
            centreWeight_ = j < radius ? pairWeight(weight(j), weight(radius))
                                       : pairWeight(weight(radius), 0);
        } else {
            for (size_t j = 0; j < taps; j += 2)
                weights_[pairCount_++] = pairWeight(weight(j), weight(j + 1));
        }
    }

    bool usable() const { return usable_; }


    // out[i] for i < n (written in blocks of 16, so out needs n rounded up); in holds the
    // padded row followed by zeroed slack.
    void run(uint8_t* out, const uint8_t* in, size_t n) {
        // In chunks, so the widened pairs of a chunk stay in the first-level cache.
        for (size_t i = 0; i < n; i += kChunk) runChunk(out + i, in + i, std::min(kChunk, n - i));
    }

private:
    void runChunk(uint8_t* out, const uint8_t* in, size_t n) {
        const size_t n16 = (n + 15) & ~size_t(15);
        const size_t count = n16 + 2 * radius_ * step_ + 8;
        const __m128i zero = _mm_setzero_si128();
        for (size_t i = 0; i < count; i += 8) {
            const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i)), zero);
            const __m128i b = _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i + step_)), zero);
            store(&pairs_[2 * i], _mm_unpacklo_epi16(a, b));
            store(&pairs_[2 * i + 8], _mm_unpackhi_epi16(a, b));
            store(&swapped_[2 * i], _mm_unpacklo_epi16(b, a));
            store(&swapped_[2 * i + 8], _mm_unpackhi_epi16(b, a));
        }
        const int16_t* p = pairs_.data();
        const int16_t* q = swapped_.data();
        const size_t last = 2 * radius_ * step_;  // offset of the last tap
        const size_t pairCount = pairCount_;
        const std::array<uint32_t, 4>* wt = weights_.data();
        for (size_t i = 0; i < n16; i += 16) {
            // Four independent sums of four lanes each: 16 output bytes.
            __m128i acc[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                              _mm_setzero_si128()};
            if (symmetric_) {
                for (size_t k = 0; k < pairCount; ++k) {
                    // Taps 2k, 2k + 1 and their mirrors 2r - 2k, 2r - 2k - 1.
                    const int16_t* lo = p + 2 * (i + 2 * k * step_);
                    const int16_t* hi = q + 2 * (i + last - (2 * k + 1) * step_);
                    const __m128i wv = load(wt[k]);
                    for (int g = 0; g < 4; ++g) {
                        const __m128i f = _mm_add_epi16(load(lo + 8 * g), load(hi + 8 * g));
                        acc[g] = _mm_add_epi32(acc[g], _mm_madd_epi16(f, wv));
                    }
                }
                const int16_t* c = p + 2 * (i + centre_ * step_);
                const int16_t* m = p + 2 * (i + (2 * radius_ - centre_) * step_);
                const __m128i wv = load(centreWeight_);
                const __m128i lowHalf = _mm_set1_epi32(0xFFFF);
                for (int g = 0; g < 4; ++g) {
                    __m128i f = load(c + 8 * g);
                    // One mirrored pair left over: lanes (in[c] + in[2r - c], in[r]) against
                    // (k[c], k[r]) with c = r - 1; otherwise (in[r], in[r + 1]) against (k[r], 0).
                    if (centre_ < radius_) f = _mm_add_epi16(f, _mm_and_si128(load(m + 8 * g), lowHalf));
                    acc[g] = _mm_add_epi32(acc[g], _mm_madd_epi16(f, wv));
                }
            } else {
                for (size_t k = 0; k < pairCount; ++k) {
                    const int16_t* at = p + 2 * (i + 2 * k * step_);
                    const __m128i wv = load(wt[k]);
                    for (int g = 0; g < 4; ++g)
                        acc[g] = _mm_add_epi32(acc[g], _mm_madd_epi16(load(at + 8 * g), wv));
                }
            }
            // sum >> 10, or 255 past 0x3FFFF: the logical shift leaves a non-negative value
            // and the two saturating packs cap it at 255.
            const __m128i v01 = _mm_packs_epi32(_mm_srli_epi32(acc[0], 10), _mm_srli_epi32(acc[1], 10));
            const __m128i v23 = _mm_packs_epi32(_mm_srli_epi32(acc[2], 10), _mm_srli_epi32(acc[3], 10));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v01, v23));
        }
    }

    static __m128i load(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static __m128i load(const std::array<uint32_t, 4>& w) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(w.data()));
    }
    static void store(int16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

    size_t radius_, step_;
    bool usable_ = false, symmetric_ = false;
    size_t centre_ = 0;
    std::array<uint32_t, 4> centreWeight_{};
    static constexpr size_t kChunk = 512;
    size_t pairCount_ = 0;
    WorkBuffer<std::array<uint32_t, 4>> weights_;
    WorkBuffer<int16_t> pairs_, swapped_;
};
#endif

// One pass: each of the h rows of src (w pixels) is convolved horizontally, edge pixels
// replicated, and output pixel (x, y) is stored at dst[x * h + y]. With green set, only
// the green byte is summed and the output is grey.
bool convolvePass(unsigned char* dst, const unsigned char* src, size_t w, size_t h,
                  const uint32_t* kernel, size_t radius, bool green) {
    const size_t taps = 2 * radius + 1;
    const bool narrow = narrowKernel(kernel, taps);
    const size_t padded = w + 2 * radius;
    const size_t lanes = green ? 1 : 4;
    const size_t n = w * lanes;
    // Slack past the padded row stays zero: the vector loads of the last block read it.
    WorkBuffer<uint8_t> pad, outBytes;
    WorkBuffer<uint32_t> sums, outRows;
    if (!pad.allocate(padded * lanes + 64 + 2 * lanes) || !sums.allocate(kTile) ||
        !outBytes.allocate(n + 16) || !outRows.allocate(size_t(kRowBlock) * w))
        return false;
#if defined(__SSE2__)
    VectorConvolver vector(kernel, radius, lanes);
#endif

    for (size_t y0 = 0; y0 < h; y0 += kRowBlock) {
        const size_t rows = std::min<size_t>(kRowBlock, h - y0);
        for (size_t r = 0; r < rows; ++r) {
            const unsigned char* row = src + (y0 + r) * w * 4;
            // The row with radius copies of its first and last pixel on either side.
            if (green) {
                for (size_t i = 0; i < radius; ++i) pad[i] = row[1];
                for (size_t x = 0; x < w; ++x) pad[radius + x] = row[4 * x + 1];
                for (size_t i = 0; i < radius; ++i) pad[radius + w + i] = row[4 * (w - 1) + 1];
            } else {
                for (size_t i = 0; i < radius; ++i) std::memcpy(&pad[4 * i], row, 4);
                std::memcpy(&pad[4 * radius], row, 4 * w);
                for (size_t i = 0; i < radius; ++i)
                    std::memcpy(&pad[4 * (radius + w + i)], row + 4 * (w - 1), 4);
            }
            bool done = false;
#if defined(__SSE2__)
            if (vector.usable()) {
                vector.run(outBytes.data(), pad.data(), n);
                done = true;
            }
#endif
            if (!done) {
                for (size_t t = 0; t < n; t += kTile) {
                    const size_t m = std::min(kTile, n - t);
                    convolveTile(sums.data(), pad.data() + t, m, lanes, kernel, taps, narrow);
                    for (size_t i = 0; i < m; ++i) outBytes[t + i] = toByte(sums[i]);
                }
            }
            uint32_t* out = &outRows[r * w];
            if (green) {
                for (size_t x = 0; x < w; ++x) out[x] = 0xFF000000u | (uint32_t(outBytes[x]) * 0x010101u);
            } else {
                std::memcpy(out, outBytes.data(), 4 * w);
                for (size_t x = 0; x < w; ++x) out[x] |= 0xFF000000u;
            }
        }
        for (size_t x = 0; x < w; ++x) {
            unsigned char* d = dst + (x * h + y0) * 4;
            for (size_t r = 0; r < rows; ++r) std::memcpy(d + 4 * r, &outRows[r * w + x], 4);
        }
    }
    return true;
}

bool Convolve_1D_BGRA(unsigned char* dst, unsigned char* src, int w, int h,
                      unsigned int* kernel, int radius) {
    return convolvePass(dst, src, size_t(w), size_t(h), kernel, size_t(radius), false);
}

bool Convolve_1D_GChannel(unsigned char* dst, unsigned char* src, int w, int h,
                          unsigned int* kernel, int radius) {
    return convolvePass(dst, src, size_t(w), size_t(h), kernel, size_t(radius), true);
}

using PassFn = bool (*)(unsigned char*, unsigned char*, int, int, unsigned int*, int);

// src -> tmp (h wide, w high) -> dst (w wide, h high again).
void blur2D(unsigned char* dst, unsigned char* tmp, unsigned char* src, int w, int h,
            unsigned int* kernel, int radius, PassFn pass) {
    if (!dst || !tmp || !src || !kernel || w < 1 || h < 1 || radius < 0) return;
    // Without working memory for the padded rows the output is left as it was.
    if (pass(tmp, src, w, h, kernel, radius)) pass(dst, tmp, h, w, kernel, radius);
}

}  // namespace

extern "C" MORVANE_EXPORT void GenerateGuassianKernel_1D(float* k, int radius, float sigma) {
    if (!k || radius < 0) return;
    const size_t taps = 2 * size_t(radius) + 1;
    float total = 0.0f;
    if (sigma > 0.0f) {
        const float a = 1.0f / (2.5066283f * sigma);
        const float s2 = sigma * sigma;
        for (int i = -radius; i <= radius; ++i) {
            const float fi = float(i);
            const float wt = expf(((fi * -0.5f) * fi) / s2) * a;
            k[i + radius] = wt;
            total += wt;
        }
    }
    if (!(total > 0.0f) || !std::isfinite(total)) {
        // No usable spread (sigma not positive, or so extreme the weights vanish or
        // overflow): the identity kernel.
        for (size_t j = 0; j < taps; ++j) storeKernelWeight(k + j, 0);
        storeKernelWeight(k + radius, 1024);
        return;
    }
    // Each weight is at most the total, so the scaled value lies in 0..1024.
    for (size_t j = taps; j-- > 0;) storeKernelWeight(k + j, int32_t(k[j] / total * 1024.0));
}

extern "C" MORVANE_EXPORT void GuassianBlurSeperately_2D_BGRA(unsigned char* dst,
                                                              unsigned char* tmp,
                                                              unsigned char* src, int w, int h,
                                                              unsigned int* kernel,
                                                              int radius) {
    blur2D(dst, tmp, src, w, h, kernel, radius, Convolve_1D_BGRA);
}

extern "C" MORVANE_EXPORT void GuassianBlurSeperately_2D_GChannel(unsigned char* dst,
                                                                  unsigned char* tmp,
                                                                  unsigned char* src, int w,
                                                                  int h, unsigned int* kernel,
                                                                  int radius) {
    blur2D(dst, tmp, src, w, h, kernel, radius, Convolve_1D_GChannel);
}
