// Integer separable Gaussian: a 1-D kernel of weights in 1/1024 and two passes, both
// written row by row. The horizontal pass convolves each row of src into the same row of
// tmp; the vertical pass convolves down the columns of tmp into dst, a whole row (in strips
// that stay in the first-level cache) at a time.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "morvane/primitives.h"
#include "framework/zeroed_buffer.h"
#include "primitives/simd_lanes.h"
#include "framework/vector_path.h"

namespace morvane {
namespace {

// Output bytes accumulated at once by the plain loop, small enough for the sums to stay
// in L1.
constexpr size_t kTile = 512;
// Bytes of a row the vertical pass takes at a time: its 16-bit copies of the 2r + 1 rows
// it reads stay in L1.
constexpr size_t kStrip = 1024;
// Readable 16-bit values past the end of every row the vector loops read.
constexpr size_t kSlack = 32;

void storeKernelWeight(float* slot, int32_t value) { std::memcpy(slot, &value, sizeof value); }

inline uint8_t toByte(uint32_t sum) { return sum > 0x3FFFFu ? 255 : uint8_t((sum >> 10) & 255); }

// out[i] = toByte(sum over j < taps of kernel[j] * tap[j][i]) for i < n, in unsigned
// 32-bit arithmetic (wrapping as the weights dictate). A kernel whose weights all fit 16
// bits takes a narrower multiply the compiler vectorises well; both give the same sums.
void convolvePlain(uint8_t* out, const uint8_t* const* tap, size_t taps, const uint32_t* kernel,
                   size_t n, uint32_t* sums) {
    bool narrow = true;
    for (size_t j = 0; j < taps; ++j) narrow = narrow && kernel[j] <= 0xFFFFu;
    for (size_t t = 0; t < n; t += kTile) {
        const size_t m = std::min(kTile, n - t);
        for (size_t i = 0; i < m; ++i) sums[i] = 0;
        for (size_t j = 0; j < taps; ++j) {
            const uint8_t* p = tap[j] + t;
            if (narrow) {
                const uint16_t kj = uint16_t(kernel[j]);
                for (size_t i = 0; i < m; ++i) sums[i] += uint32_t(uint16_t(p[i]) * uint32_t(kj));
            } else {
                const uint32_t kj = kernel[j];
                for (size_t i = 0; i < m; ++i) sums[i] += uint32_t(p[i]) * kj;
            }
        }
        for (size_t i = 0; i < m; ++i) out[t + i] = toByte(sums[i]);
    }
}

// The weights as the vector loops take them, two taps per 32-bit value (first | second
// << 16): for a symmetric kernel the pairs (2k, 2k + 1) below the centre, whose mirrors
// share the weights, then the centre (with tap r - 1 when r is odd); otherwise the pairs
// (2k, 2k + 1) from the left and the last tap alone. Usable when every weight fits a
// signed 16-bit lane.
struct TapPlan {
    size_t radius = 0;
    bool usable = false;
    bool symmetric = false;
    ZeroedArray<uint32_t> pairsBuffer;
    uint32_t centre = 0;
    struct Pairs {
        const uint32_t* p = nullptr;
        size_t n = 0;
        size_t size() const { return n; }
        uint32_t operator[](size_t k) const { return p[k]; }
    } pairs;

    TapPlan(const uint32_t* kernel, size_t r) : radius(r) {
        const size_t taps = 2 * r + 1;
        for (size_t j = 0; j < taps; ++j)
            if (kernel[j] > 0x7FFFu) return;
        pairsBuffer = allocateBuffer<uint32_t>(r + 1);
        if (!pairsBuffer) return;
        symmetric = true;
        for (size_t j = 0; j < r; ++j) symmetric = symmetric && kernel[j] == kernel[taps - 1 - j];
        auto pair = [](uint32_t lo, uint32_t hi) { return lo | hi << 16; };
        size_t count = 0;
        if (symmetric) {
            for (; 2 * count + 1 < r; ++count)
                pairsBuffer[count] = pair(kernel[2 * count], kernel[2 * count + 1]);
            centre = 2 * count < r ? pair(kernel[r - 1], kernel[r]) : pair(kernel[r], 0);
        } else {
            for (; count < r; ++count)
                pairsBuffer[count] = pair(kernel[2 * count], kernel[2 * count + 1]);
            centre = pair(kernel[2 * r], 0);
        }
        pairs = Pairs{pairsBuffer.get(), count};
        usable = true;
    }
};

#if defined(__SSE2__)
namespace sse2 {
using V = simd::Sse2;
#include "primitives/gaussian_taps.inc"
}  // namespace sse2
#endif

#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
namespace avx2 {
using V = simd::Avx2;
#include "primitives/gaussian_taps.inc"
}  // namespace avx2
MORVANE_AVX2_END
#endif

// The convolution of convolveRow on the chosen path; opaque sets every fourth byte (the
// alpha of a BGRA row) to 255.
void convolveVector(uint8_t* out, const uint16_t* const* tap, size_t n, const TapPlan& plan,
                    bool opaque, VectorPath path) {
#if defined(MORVANE_AVX2_PATH)
    if (path == VectorPath::Avx2) {
        avx2::convolveRow(out, tap, n, plan, opaque);
        return;
    }
#endif
    (void)path;
#if defined(__SSE2__)
    sse2::convolveRow(out, tap, n, plan, opaque);
#else
    (void)out, (void)tap, (void)n, (void)plan, (void)opaque;
#endif
}

inline size_t clampRow(int64_t y, size_t h) {
    return y < 0 ? 0 : (size_t(y) >= h ? h - 1 : size_t(y));
}

// The blur: each of the h rows of src (w pixels of 4 bytes) convolved horizontally into the
// same row of tmp, edge pixels replicated; then each column of tmp convolved vertically
// into dst, edge rows replicated. Each output byte is toByte of its weighted sum. BGRA: all
// four bytes are convolved and alpha is set to 255 in both passes, so tmp is the
// horizontally blurred image. Green: only the green byte is read, tmp holds the w x h
// plane of its horizontal blur, and dst is the grey B = G = R = value, A = 255. False when
// working memory is short, with nothing written.
bool blur(unsigned char* dst, unsigned char* tmp, const unsigned char* src, size_t w, size_t h,
          const uint32_t* kernel, size_t radius, bool green) {
    const size_t taps = 2 * radius + 1;
    const size_t lanes = green ? 1 : 4;
    const size_t n = w * lanes;  // bytes of one row of tmp
    const TapPlan plan(kernel, radius);
    bool vector = plan.usable;
#if !defined(__SSE2__)
    vector = false;
#endif
    const VectorPath path = vectorPath();

    // Every element is written before it is read; the slack past a row only feeds vector
    // lanes whose results are dropped.
    const size_t ringRows = std::min(taps, h);
    const size_t ringStride = kStrip + kSlack;
    const auto tap16 = allocateBuffer<const uint16_t*>(taps);
    const auto tap8 = allocateBuffer<const uint8_t*>(taps);
    const auto line = allocateBuffer<uint8_t>(std::max(n, kStrip) + kSlack);
    if (!tap16 || !tap8 || !line) return false;
    ZeroedArray<uint16_t> pad16, ring;
    ZeroedArray<uint8_t> pad8;
    ZeroedArray<uint32_t> sums, slotOf;
    if (vector) {
        pad16 = allocateBuffer<uint16_t>(n + 2 * radius * lanes + kSlack);
        ring = allocateBuffer<uint16_t>(ringRows * ringStride);
        slotOf = allocateBuffer<uint32_t>(h);
        if (!pad16 || !ring || !slotOf) return false;
    } else {
        pad8 = allocateBuffer<uint8_t>(n + 2 * radius * lanes);
        sums = allocateBuffer<uint32_t>(kTile);
        if (!pad8 || !sums) return false;
    }

    // Horizontal.
    for (size_t y = 0; y < h; ++y) {
        const unsigned char* row = src + y * w * 4;
        unsigned char* out = tmp + y * n;
        // The row with radius copies of its first and last pixel on either side.
        auto padded = [&](auto* pad) {
            if (green) {
                for (size_t i = 0; i < radius; ++i) pad[i] = row[1];
                for (size_t x = 0; x < w; ++x) pad[radius + x] = row[4 * x + 1];
                for (size_t i = 0; i < radius; ++i) pad[radius + w + i] = row[4 * (w - 1) + 1];
            } else {
                for (size_t i = 0; i < radius; ++i)
                    for (size_t c = 0; c < 4; ++c) pad[4 * i + c] = row[c];
                for (size_t i = 0; i < 4 * w; ++i) pad[4 * radius + i] = row[i];
                for (size_t i = 0; i < radius; ++i)
                    for (size_t c = 0; c < 4; ++c)
                        pad[4 * (radius + w + i) + c] = row[4 * (w - 1) + c];
            }
        };
        if (vector) {
            padded(pad16.get());
            for (size_t j = 0; j < taps; ++j) tap16[j] = pad16.get() + j * lanes;
            convolveVector(out, tap16.get(), n, plan, !green, path);
        } else {
            padded(pad8.get());
            for (size_t j = 0; j < taps; ++j) tap8[j] = pad8.get() + j * lanes;
            convolvePlain(out, tap8.get(), taps, kernel, n, sums.get());
            if (!green)
                for (size_t x = 0; x < w; ++x) out[4 * x + 3] = 255;
        }
    }

    // Vertical, row by row: output row y weighs rows y - r .. y + r of tmp.
    auto emit = [&](size_t y, size_t x0, size_t m, const uint8_t* values) {
        // Grey pixels from the plane's values; BGRA rows were written in place.
        uint32_t* d = reinterpret_cast<uint32_t*>(dst) + y * w + x0;
        for (size_t x = 0; x < m; ++x) {
            const uint32_t grey = 0xFF000000u | uint32_t(values[x]) * 0x010101u;
            std::memcpy(d + x, &grey, 4);
        }
    };
    if (!vector) {
        for (size_t y = 0; y < h; ++y) {
            for (size_t j = 0; j < taps; ++j)
                tap8[j] = tmp + clampRow(int64_t(y) - int64_t(radius) + int64_t(j), h) * n;
            uint8_t* out = green ? line.get() : dst + y * n;
            convolvePlain(out, tap8.get(), taps, kernel, n, sums.get());
            if (green) {
                emit(y, 0, w, out);
            } else {
                for (size_t x = 0; x < w; ++x) out[4 * x + 3] = 255;
            }
        }
        return true;
    }
    for (size_t k = 0, slot = 0; k < h; ++k, slot = slot + 1 == ringRows ? 0 : slot + 1)
        slotOf[k] = uint32_t(slot);
    for (size_t x0 = 0; x0 < n; x0 += kStrip) {
        const size_t m = std::min(kStrip, n - x0);
        // Rows of tmp enter a ring of ringRows 16-bit copies as they are first needed; the
        // rows one output row reads are at most ringRows consecutive ones, so they never
        // share a slot.
        size_t next = 0;
        for (size_t y = 0; y < h; ++y) {
            for (const size_t lastRow = std::min(h - 1, y + radius); next <= lastRow; ++next) {
                const uint8_t* from = tmp + next * n + x0;
                uint16_t* to = ring.get() + slotOf[next] * ringStride;
                for (size_t i = 0; i < m; ++i) to[i] = from[i];
            }
            for (size_t j = 0; j < taps; ++j)
                tap16[j] =
                    ring.get() +
                    slotOf[clampRow(int64_t(y) - int64_t(radius) + int64_t(j), h)] * ringStride;
            if (green) {
                convolveVector(line.get(), tap16.get(), m, plan, false, path);
                emit(y, x0, m, line.get());
            } else {
                convolveVector(dst + y * n + x0, tap16.get(), m, plan, true, path);
            }
        }
    }
    return true;
}

// Argument checks of both exported blurs; without working memory the output is left as it
// was.
void blur2D(unsigned char* dst, unsigned char* tmp, const unsigned char* src, int w, int h,
            const unsigned int* kernel, int radius, bool green) {
    if (!dst || !tmp || !src || !kernel || w < 1 || h < 1 || radius < 0) return;
    blur(dst, tmp, src, size_t(w), size_t(h), kernel, size_t(radius), green);
}

}  // namespace
}  // namespace morvane

using morvane::blur2D;
using morvane::storeKernelWeight;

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
                                                              unsigned int* kernel, int radius) {
    blur2D(dst, tmp, src, w, h, kernel, radius, false);
}

extern "C" MORVANE_EXPORT void GuassianBlurSeperately_2D_GChannel(unsigned char* dst,
                                                                  unsigned char* tmp,
                                                                  unsigned char* src, int w, int h,
                                                                  unsigned int* kernel,
                                                                  int radius) {
    blur2D(dst, tmp, src, w, h, kernel, radius, true);
}
