// CLAHE against a plain form of its rules (each pixel's tile found by division, each
// interpolated level divided by its band's area), with both vector loops, on planes whose
// bands lie on both sides of the 32767-pixel limit of the paired multiply-adds, and the grey
// wrapper on padded rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/engine_frame.h"
#include "looks/clahe.h"
#include "looks/toolkit.h"
#include "framework/vector_path.h"

namespace {

using enginetest::Frame;
using morvane::VectorPath;

std::vector<uint8_t> referenceClahe(std::vector<uint8_t> plane, int height, int width, int nx,
                                    int ny, int maxVal, int minVal) {
    const int tw = (width + nx - 1) / nx, th = (height + ny - 1) / ny;
    const int lastW = width - tw * (nx - 1), lastH = height - th * (ny - 1);
    std::vector<int64_t> maps(size_t(nx) * ny * 256, 0);
    auto tile = [&](int tx, int ty) { return maps.data() + (size_t(ty) * nx + tx) * 256; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ++tile(x / tw, y / th)[plane[size_t(y) * width + x]];
    const int bins = maxVal - minVal + 1;
    for (int ty = 0; ty < ny; ++ty)
        for (int tx = 0; tx < nx; ++tx) {
            int64_t* h = tile(tx, ty);
            const int64_t n = int64_t(tx == nx - 1 ? lastW : tw) * (ty == ny - 1 ? lastH : th);
            int64_t clip = n / bins == 0 ? std::max<int64_t>((4 * n) / bins, 1) : (n / bins) * 4;
            int64_t total = 0, counter = bins;
            for (int i = minVal; i <= maxVal; ++i)
                if (h[i] > clip) total += h[i] - clip, h[i] = clip, --counter;
            if (total >= 1 && counter >= 1) {
                const int64_t step = total / counter;
                for (int i = minVal; i <= maxVal; ++i)
                    if (h[i] + step > clip)
                        total -= clip - h[i], h[i] = clip, --counter;
                    else
                        h[i] += step, total -= step;
            }
            if (total >= 1 && counter >= 1) {
                const int64_t step = total / counter;
                for (int i = minVal; i <= maxVal; ++i) h[i] = std::min(h[i] + step, clip);
            }
            int64_t cdf = 0;
            for (int i = 0; i < 256; ++i) {
                cdf += h[i];
                h[i] = std::min<int64_t>(
                    std::max<int64_t>(cdf * (maxVal - minVal) / n + minVal, minVal), maxVal);
            }
        }
    auto bandSizes = [](int t, int last, int count) {
        std::vector<int> s(size_t(count) + 1, t);
        s[0] = t / 2;
        s[size_t(count) - 1] = (t + last) / 2;
        s[size_t(count)] = last / 2;
        return s;
    };
    const std::vector<int> rows = bandSizes(th, lastH, ny), cols = bandSizes(tw, lastW, nx);
    int y0 = 0;
    for (int by = 0; by <= ny; ++by) {
        const int H = rows[size_t(by)], up = std::max(by - 1, 0), down = std::min(by, ny - 1);
        int x0 = 0;
        for (int bx = 0; bx <= nx; ++bx) {
            const int W = cols[size_t(bx)], left = std::max(bx - 1, 0),
                      right = std::min(bx, nx - 1);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    uint8_t& p = plane[size_t(y0 + y) * width + x0 + x];
                    const int v = p;
                    const int64_t top = tile(right, up)[v] * x + tile(left, up)[v] * (W - x);
                    const int64_t bottom = tile(right, down)[v] * x + tile(left, down)[v] * (W - x);
                    p = uint8_t((top * (H - y) + bottom * y) / (int64_t(W) * H));
                }
            x0 += W;
        }
        y0 += H;
    }
    return plane;
}

// Smooth shading with patches of noise and flat stretches, so maps clip and differ by tile.
std::vector<uint8_t> scene(int w, int h, uint32_t seed) {
    std::vector<uint8_t> p(size_t(w) * h);
    uint32_t s = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            const int base = (x * 255 / w + y * 97 / h) % 256;
            const bool noisy = ((x / 37) + (y / 23)) % 3 == 0;
            p[size_t(y) * w + x] = uint8_t(noisy          ? (base + int(s >> 26)) % 256
                                           : (x / 50) % 2 ? 200
                                                          : base / 2);
        }
    return p;
}

TEST(ClaheReference, PlanesMatchWithBothLoops) {
    const struct {
        int w, h, nx, ny, maxVal, minVal;
    } cases[] = {
        {1920, 1080, 8, 8, 255, 0},  // bands of 240 x 135 = 32400 pixels
        {2000, 1200, 8, 8, 255, 0},  // whole bands of 37500 pixels, beyond the paired form
        {333, 187, 8, 8, 255, 0},   {257, 130, 3, 5, 235, 16}, {640, 480, 16, 16, 255, 0},
        {121, 48, 7, 3, 235, 16},   {500, 70, 2, 2, 200, 10},
    };
    for (VectorPath loop : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!morvane::vectorPathAvailable(loop)) continue;
        morvane::pinVectorPathForTests(loop);
        for (const auto& c : cases) {
            std::vector<uint8_t> plane = scene(c.w, c.h, uint32_t(c.w + c.nx));
            const std::vector<uint8_t> want =
                referenceClahe(plane, c.h, c.w, c.nx, c.ny, c.maxVal, c.minVal);
            ASSERT_EQ(
                morvane::looks::ClaheGray(plane.data(), c.h, c.w, c.nx, c.ny, c.maxVal, c.minVal),
                0);
            EXPECT_EQ(plane, want) << "loop " << int(loop) << " " << c.w << "x" << c.h;
        }
    }
    morvane::unpinVectorPathForTests();
}

TEST(ClaheReference, GreyFrameWrapperOnPaddedRows) {
    for (VectorPath loop : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!morvane::vectorPathAvailable(loop)) continue;
        morvane::pinVectorPathForTests(loop);
        Frame f(301, 157, 20);
        f.fillPattern(9);
        std::vector<uint8_t> luma(301 * 157);
        for (int y = 0; y < 157; ++y)
            for (int x = 0; x < 301; ++x) {
                const auto p = f.at(x, y);
                luma[size_t(y) * 301 + x] = uint8_t(morvane::looks::luma10(p.r, p.g, p.b));
            }
        const std::vector<uint8_t> grey = referenceClahe(luma, 157, 301, 8, 8, 255, 0);
        Frame want = f;
        for (int y = 0; y < 157; ++y)
            for (int x = 0; x < 301; ++x) {
                const uint8_t g = grey[size_t(y) * 301 + x];
                want.set(x, y, {g, g, g, f.at(x, y).a});
            }
        ASSERT_EQ(ClaheGrayImage(f.image()), 0);
        EXPECT_EQ(f.bytes(), want.bytes()) << "loop " << int(loop);
    }
    morvane::unpinVectorPathForTests();
}

}  // namespace
