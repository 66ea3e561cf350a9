// Integer separable Gaussian blur: a 1-D kernel of weights in 1/1024 and two passes that
// each convolve rows and write them transposed, so both passes read memory in order.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <vector>

#include "morvane/primitives.h"

namespace {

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

// One pass: each of the h rows of src (w pixels) is convolved horizontally, edge pixels
// replicated, and output pixel (x, y) is stored at dst[x * h + y]. With green set, only
// the green byte is summed and the output is grey.
void convolvePass(unsigned char* dst, const unsigned char* src, size_t w, size_t h,
                  const uint32_t* kernel, size_t radius, bool green) {
    const size_t taps = 2 * radius + 1;
    const bool narrow = narrowKernel(kernel, taps);
    const size_t padded = w + 2 * radius;
    const size_t lanes = green ? 1 : 4;
    std::vector<uint8_t> pad(padded * lanes);
    std::vector<uint32_t> sums(kTile);
    std::vector<uint32_t> outRows(size_t(kRowBlock) * w);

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
            uint32_t* out = &outRows[r * w];
            const size_t n = w * lanes;
            for (size_t t = 0; t < n; t += kTile) {
                const size_t m = std::min(kTile, n - t);
                convolveTile(sums.data(), pad.data() + t, m, lanes, kernel, taps, narrow);
                if (green) {
                    for (size_t i = 0; i < m; ++i)
                        out[t + i] = 0xFF000000u | (uint32_t(toByte(sums[i])) * 0x010101u);
                } else {
                    // m is a multiple of 4: tiles hold whole pixels.
                    for (size_t i = 0; i < m; i += 4)
                        out[(t + i) / 4] = 0xFF000000u | uint32_t(toByte(sums[i])) |
                                           uint32_t(toByte(sums[i + 1])) << 8 |
                                           uint32_t(toByte(sums[i + 2])) << 16;
                }
            }
        }
        for (size_t x = 0; x < w; ++x) {
            unsigned char* d = dst + (x * h + y0) * 4;
            for (size_t r = 0; r < rows; ++r) std::memcpy(d + 4 * r, &outRows[r * w + x], 4);
        }
    }
}

void Convolve_1D_BGRA(unsigned char* dst, unsigned char* src, int w, int h,
                      unsigned int* kernel, int radius) {
    convolvePass(dst, src, size_t(w), size_t(h), kernel, size_t(radius), false);
}

void Convolve_1D_GChannel(unsigned char* dst, unsigned char* src, int w, int h,
                          unsigned int* kernel, int radius) {
    convolvePass(dst, src, size_t(w), size_t(h), kernel, size_t(radius), true);
}

using PassFn = void (*)(unsigned char*, unsigned char*, int, int, unsigned int*, int);

// src -> tmp (h wide, w high) -> dst (w wide, h high again).
void blur2D(unsigned char* dst, unsigned char* tmp, unsigned char* src, int w, int h,
            unsigned int* kernel, int radius, PassFn pass) {
    if (!dst || !tmp || !src || !kernel || w < 1 || h < 1 || radius < 0) return;
    try {
        pass(tmp, src, w, h, kernel, radius);
        pass(dst, tmp, h, w, kernel, radius);
    } catch (...) {
        // No working memory for the padded rows: the output is left as it was.
    }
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
