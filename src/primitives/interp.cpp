// The interpolator callbacks of remap and remap32: nearest, bilinear, and five windowed
// kernels (cubic Lagrange, Keys cubic, Spline16, six-tap spline, 16-tap windowed sinc),
// each for one-byte pixels (_b) and BGRA pixels (_b32, every byte filtered alike).
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "morvane/primitives.h"
#include "primitives/ieee.h"
#include "primitives/remap.h"

namespace morvane {

int kernelWindowStart(float v, int k, int n, int size) {
    int m = static_cast<int>(std::ceil(v)) - k;
    if (m < 0) m = 0;
    if (m + n + 1 > size) m = size - n;
    return m;
}

namespace {

// Positions beyond +-2^30 are pulled in to it: far outside any image, where every kernel
// only extrapolates, and small enough that window starts fit an int and the cubic weights
// stay finite floats. NaN counts as 0.
float boundPosition(float v) {
    const float limit = 1073741824.0f;
    if (!(v == v)) return 0.0f;
    if (v > limit) return limit;
    if (v < -limit) return -limit;
    return v;
}

// A kernel result as a byte: negative gives 0, 255 and above 255, otherwise truncation.
unsigned char kernelByte(double r) {
    if (r < 0.0) return 0;
    if (r >= 255.0) return 255;
    if (!(r == r)) return 0;
    return static_cast<unsigned char>(static_cast<int>(r));
}

// Keys cubic convolution, a = -0.75: each tap keeps its form whatever its distance.
double keysInner(double d) { return 1.25 * d * d * d - 2.25 * d * d + 1.0; }
double keysOuter(double d) { return -0.75 * d * d * d + 3.75 * d * d - 6.0 * d + 3.0; }

struct KeysWeights {
    static constexpr int kTaps = 4;
    static constexpr int kHalf = 2;
    static void weights(float t, float* w) {
        const double d = t;
        w[0] = static_cast<float>(keysOuter(d));
        w[1] = static_cast<float>(keysInner(d - 1.0));
        w[2] = static_cast<float>(keysInner(2.0 - d));
        w[3] = static_cast<float>(keysOuter(3.0 - d));
    }
    static double finish(float r) { return r; }
};

// Spline16, u the distance of tap 1.
double spline16Outer(double u) { return ((0.8 - 0.333333 * u) * u - 0.466667) * u; }
double spline16Inner(double u) { return ((u - 1.8) * u - 0.2) * u + 1.0; }

struct Spline16Weights {
    static constexpr int kTaps = 4;
    static constexpr int kHalf = 2;
    static void weights(float t, float* w) {
        const double u = static_cast<double>(t) - 1.0;
        w[0] = static_cast<float>(spline16Outer(u));
        w[1] = static_cast<float>(spline16Inner(u));
        w[2] = static_cast<float>(spline16Inner(1.0 - u));
        w[3] = static_cast<float>(spline16Outer(1.0 - u));
    }
    static double finish(float r) { return r; }
};

// Six-tap spline. Its inner constant makes the weights of an axis sum to 1.028708; the
// factor 0.947 on the two-dimensional sum brings a flat area back to about its level.
double spline36Outer(double s) { return ((0.090909 * s - 0.215311) * s + 0.124402) * s; }
double spline36Middle(double s) { return ((1.291866 - 0.545455 * s) * s - 0.746411) * s; }
double spline36Inner(double s) { return ((1.181818 * s - 2.167464) * s + 0.014354) * s + 1.0; }

struct Spline36Weights {
    static constexpr int kTaps = 6;
    static constexpr int kHalf = 3;
    static void weights(float t, float* w) {
        const double d = t;
        w[0] = static_cast<float>(spline36Outer(d - 2.0));
        w[1] = static_cast<float>(spline36Middle((d - 1.0) - 1.0));
        w[2] = static_cast<float>(spline36Inner(d - 2.0));
        w[3] = static_cast<float>(spline36Inner(3.0 - d));
        w[4] = static_cast<float>(spline36Middle((4.0 - d) - 1.0));
        w[5] = static_cast<float>(spline36Outer((5.0 - d) - 2.0));
    }
    static double finish(float r) { return static_cast<double>(r) * 0.947; }
};

// sin(pi u) / (pi u) with pi as the float 3.1415927, the sine in double.
double sinc(float u) {
    const float pu = 3.1415927f * u;
    return std::sin(static_cast<double>(pu)) / static_cast<double>(pu);
}

struct SincWeights {
    static constexpr int kTaps = 16;
    static constexpr int kHalf = 8;
    static void weights(float t, float* w) {
        for (int j = 0; j < kTaps; ++j) {
            const float d = std::fabs(t - static_cast<float>(j));
            w[j] = d == 0.0f ? 1.0f : static_cast<float>(sinc(d) * sinc(d / 8.0f));
        }
    }
    static double finish(float r) { return r; }
};

// Sample indices of an n-tap window along one axis, each clamped to the line (only images
// smaller than the window need it).
template <int N>
void windowIndices(int start, int size, int* index) {
    for (int j = 0; j < N; ++j) {
        const int i = start + j;
        index[j] = i < 0 ? 0 : (i > size - 1 ? size - 1 : i);
    }
}

// A weighted kernel over its window: columns filtered first with the row weights, then
// the column values combined with the column weights. bpp is 1 or 4; with 4 every byte of
// the pixel is filtered alike.
template <class K>
void weightedKernel(const unsigned char* src, int w, int h, float x, float y, unsigned char* out,
                    int bpp) {
    constexpr int n = K::kTaps;
    x = boundPosition(x);
    y = boundPosition(y);
    const int m = kernelWindowStart(x, K::kHalf, n, w);
    const int q = kernelWindowStart(y, K::kHalf, n, h);
    float wx[n], wy[n];
    K::weights(x - static_cast<float>(m), wx);
    K::weights(y - static_cast<float>(q), wy);
    int cols[n], rows[n];
    windowIndices<n>(m, w, cols);
    windowIndices<n>(q, h, rows);
    const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(w) * bpp;
    for (int c = 0; c < bpp; ++c) {
        float r = 0.0f;
        for (int j = 0; j < n; ++j) {
            const unsigned char* p = src + static_cast<std::ptrdiff_t>(cols[j]) * bpp + c;
            float column = 0.0f;
            for (int i = 0; i < n; ++i) column += wy[i] * static_cast<float>(p[rows[i] * pitch]);
            r += wx[j] * column;
        }
        out[c] = kernelByte(K::finish(r));
    }
}

// Four-point Lagrange polynomial through p[0..3] at t, by Neville's scheme.
float neville(float* p, float t) {
    for (int j = 1; j <= 3; ++j) {
        for (int i = 3; i >= j; --i) {
            p[i] = p[i] + (t - static_cast<float>(i)) / static_cast<float>(j) * (p[i] - p[i - 1]);
        }
    }
    return p[3];
}

void lagrangeKernel(const unsigned char* src, int w, int h, float x, float y, unsigned char* out,
                    int bpp) {
    x = boundPosition(x);
    y = boundPosition(y);
    const int m = kernelWindowStart(x, 2, 4, w);
    const int q = kernelWindowStart(y, 2, 4, h);
    const float tx = x - static_cast<float>(m);
    const float ty = y - static_cast<float>(q);
    int cols[4], rows[4];
    windowIndices<4>(m, w, cols);
    windowIndices<4>(q, h, rows);
    const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(w) * bpp;
    for (int c = 0; c < bpp; ++c) {
        float columns[4];
        for (int j = 0; j < 4; ++j) {
            const unsigned char* p = src + static_cast<std::ptrdiff_t>(cols[j]) * bpp + c;
            float samples[4];
            for (int i = 0; i < 4; ++i) samples[i] = static_cast<float>(p[rows[i] * pitch]);
            columns[j] = neville(samples, ty);
        }
        out[c] = kernelByte(neville(columns, tx));
    }
}

void nearest(const unsigned char* src, int w, int h, float x, float y, unsigned char* out,
             int bpp) {
    const std::ptrdiff_t at =
        (static_cast<std::ptrdiff_t>(nearestSample(y, h)) * w + nearestSample(x, w)) * bpp;
    for (int c = 0; c < bpp; ++c) out[c] = src[at + c];
}

void bilinear(const unsigned char* src, int w, int h, float x, float y, unsigned char* out,
              int bpp) {
    const LinearTap tx = linearTap(x, w);
    const LinearTap ty = linearTap(y, h);
    const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(w) * bpp;
    const unsigned char* top = src + ty.first * pitch;
    const unsigned char* bottom = src + ty.second * pitch;
    const std::ptrdiff_t a = static_cast<std::ptrdiff_t>(tx.first) * bpp;
    const std::ptrdiff_t b = static_cast<std::ptrdiff_t>(tx.second) * bpp;
    for (int c = 0; c < bpp; ++c) {
        out[c] = blendBilinear(top[a + c], top[b + c], bottom[a + c], bottom[b + c], tx.fraction,
                               ty.fraction);
    }
}

// An image without pixels has nothing to sample: the output is 0.
bool hasPixels(const unsigned char* src, int w, int h, unsigned char* out, int bpp) {
    if (out == nullptr) return false;
    if (src != nullptr && w >= 1 && h >= 1) return true;
    for (int c = 0; c < bpp; ++c) out[c] = 0;
    return false;
}

}  // namespace
}  // namespace morvane

using namespace morvane;

extern "C" {

MORVANE_EXPORT int interpNNpr_b(unsigned char* src, int w, int h, float x, float y,
                                unsigned char* out) {
    const float u = ieeeDivide(x, static_cast<float>(w - 1));
    const float v = ieeeDivide(y, static_cast<float>(h - 1));
    std::printf("u=%5.3f v=%5.3f     ", u, v);
    if (hasPixels(src, w, h, out, 1)) nearest(src, w, h, x, y, out, 1);
    return 0;
}

MORVANE_EXPORT int interpNN_b(unsigned char* src, int w, int h, float x, float y,
                              unsigned char* out) {
    if (hasPixels(src, w, h, out, 1)) nearest(src, w, h, x, y, out, 1);
    return 0;
}

MORVANE_EXPORT int interpNN_b32(unsigned char* src, int w, int h, float x, float y,
                                unsigned char* out) {
    if (hasPixels(src, w, h, out, 4)) nearest(src, w, h, x, y, out, 4);
    return 0;
}

MORVANE_EXPORT int interpBL_b(unsigned char* src, int w, int h, float x, float y,
                              unsigned char* out) {
    if (hasPixels(src, w, h, out, 1)) bilinear(src, w, h, x, y, out, 1);
    return 0;
}

MORVANE_EXPORT int interpBL_b32(unsigned char* src, int w, int h, float x, float y,
                                unsigned char* out) {
    if (hasPixels(src, w, h, out, 4)) bilinear(src, w, h, x, y, out, 4);
    return 0;
}

MORVANE_EXPORT int interpBC_b(unsigned char* src, int w, int h, float x, float y,
                              unsigned char* out) {
    if (hasPixels(src, w, h, out, 1)) lagrangeKernel(src, w, h, x, y, out, 1);
    return 0;
}

MORVANE_EXPORT int interpBC_b32(unsigned char* src, int w, int h, float x, float y,
                                unsigned char* out) {
    if (hasPixels(src, w, h, out, 4)) lagrangeKernel(src, w, h, x, y, out, 4);
    return 0;
}

MORVANE_EXPORT int interpBC2_b(unsigned char* src, int w, int h, float x, float y,
                               unsigned char* out) {
    if (hasPixels(src, w, h, out, 1)) weightedKernel<KeysWeights>(src, w, h, x, y, out, 1);
    return 0;
}

MORVANE_EXPORT int interpBC2_b32(unsigned char* src, int w, int h, float x, float y,
                                 unsigned char* out) {
    if (hasPixels(src, w, h, out, 4)) weightedKernel<KeysWeights>(src, w, h, x, y, out, 4);
    return 0;
}

MORVANE_EXPORT int interpSP4_b(unsigned char* src, int w, int h, float x, float y,
                               unsigned char* out) {
    if (hasPixels(src, w, h, out, 1)) weightedKernel<Spline16Weights>(src, w, h, x, y, out, 1);
    return 0;
}

MORVANE_EXPORT int interpSP4_b32(unsigned char* src, int w, int h, float x, float y,
                                 unsigned char* out) {
    if (hasPixels(src, w, h, out, 4)) weightedKernel<Spline16Weights>(src, w, h, x, y, out, 4);
    return 0;
}

MORVANE_EXPORT int interpSP6_b(unsigned char* src, int w, int h, float x, float y,
                               unsigned char* out) {
    if (hasPixels(src, w, h, out, 1)) weightedKernel<Spline36Weights>(src, w, h, x, y, out, 1);
    return 0;
}

MORVANE_EXPORT int interpSP6_b32(unsigned char* src, int w, int h, float x, float y,
                                 unsigned char* out) {
    if (hasPixels(src, w, h, out, 4)) weightedKernel<Spline36Weights>(src, w, h, x, y, out, 4);
    return 0;
}

MORVANE_EXPORT int interpSC16_b(unsigned char* src, int w, int h, float x, float y,
                                unsigned char* out) {
    if (hasPixels(src, w, h, out, 1)) weightedKernel<SincWeights>(src, w, h, x, y, out, 1);
    return 0;
}

MORVANE_EXPORT int interpSC16_b32(unsigned char* src, int w, int h, float x, float y,
                                  unsigned char* out) {
    if (hasPixels(src, w, h, out, 4)) weightedKernel<SincWeights>(src, w, h, x, y, out, 4);
    return 0;
}

}  // extern "C"
