// Integer Gaussian: the kernel's pinned weights and both separable blurs, on every vector
// path, against a naive two-pass reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "morvane/primitives.h"
#include "framework/vector_path.h"

namespace {

using Image = std::vector<uint8_t>;

// The generator takes a float buffer but stores 32-bit integer weights in it, so the bits are
// copied out with memcpy; a value conversion would turn them into nonsense. The buffer starts at
// -1.0f, so a weight left unwritten comes back as a huge integer and fails the comparisons.
std::vector<uint32_t> kernel(int radius, float sigma) {
    std::vector<float> k(size_t(2 * radius + 1), -1.0f);
    GenerateGuassianKernel_1D(k.data(), radius, sigma);
    std::vector<uint32_t> out(k.size());
    std::memcpy(out.data(), k.data(), k.size() * sizeof(float));
    return out;
}

Image noise(int w, int h, uint32_t seed) {
    Image img(size_t(w) * h * 4);
    for (auto& v : img) {
        // Repeatable linear congruential step, wrapping modulo 2^32. The byte is taken from the
        // top because the low bits of such a generator repeat after very short periods.
        seed = seed * 1664525u + 1013904223u;
        v = uint8_t(seed >> 24);
    }
    return img;
}

// One pass as the blur defines it, with plain clamped indices: row y of src (w pixels)
// convolved and stored transposed at dst[x * h + y].
Image referencePass(const Image& src, int w, int h, const std::vector<uint32_t>& k, int r,
                    bool green) {
    Image dst(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The destination is h pixels wide and w tall. A second call with w and h swapped
            // therefore both filters the other axis and restores the original orientation.
            uint8_t* d = &dst[(size_t(x) * h + y) * 4];
            for (int c = 0; c < 3; ++c) {
                // In green mode the three colour bytes are computed from source byte 1, so the
                // result is grey.
                const int ch = green ? 1 : c;
                uint32_t sum = 0;
                for (int j = 0; j <= 2 * r; ++j) {
                    // Positions beyond an end reuse the edge pixel, so the full kernel weight
                    // applies even where the radius exceeds the row.
                    const int at = std::clamp(x - r + j, 0, w - 1);
                    sum += k[j] * src[(size_t(y) * w + at) * 4 + ch];
                }
                // Weights are scaled by 1024, so the shift by 10 truncates back to a byte. 0x3FFFF
                // is 256 * 1024 - 1, the largest sum that still shifts down to 255. The test is on
                // the 32-bit sum after any wrap.
                d[c] = sum > 0x3FFFF ? 255 : uint8_t((sum >> 10) & 255);
            }
            d[3] = 255;
        }
    return dst;
}

// What tmp holds after a blur, from the reference's first (transposing) pass: the
// horizontal blur in rows as src has them, or for the green blur the w x h plane of its
// grey values with the rest of tmp as it was.
Image expectedTmp(const Image& firstPass, int w, int h, bool green, Image tmp) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &firstPass[(size_t(x) * h + y) * 4];
            if (green)
                tmp[size_t(y) * w + x] = p[1];
            else
                std::memcpy(&tmp[(size_t(y) * w + x) * 4], p, 4);
        }
    return tmp;
}

// Runs f once on each vector path the processor has (the baseline, then AVX2), pinned.
template <class F>
void onEveryPath(F f) {
    using morvane::VectorPath;
    for (VectorPath path : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!morvane::vectorPathAvailable(path)) continue;
        morvane::pinVectorPathForTests(path);
        f(path == VectorPath::Avx2 ? "avx2 " : "baseline ");
    }
    morvane::unpinVectorPathForTests();
}

TEST(GaussianKernel, Radius12Sigma10Weights) {
    const std::vector<uint32_t> k = kernel(12, 10.0f);
    const uint32_t half[13] = {25, 28, 31, 34, 37, 40, 43, 45, 47, 49, 50, 51, 51};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(k[i], half[i]) << i;
        EXPECT_EQ(k[24 - i], half[i]) << i;
    }
    uint32_t total = 0;
    for (uint32_t v : k) total += v;
    // 13 short of 1024, so this kernel darkens slightly; UniformWhiteLosesTheKernelDeficit depends
    // on this exact total.
    EXPECT_EQ(total, 1011u);
}

TEST(GaussianKernel, NoSpreadGivesTheIdentity) {
    // Sigmas that give no usable spread: zero, negative, NaN, infinite, and 1e-30, whose square
    // underflows to zero in float. The expected kernel has 1024, meaning 1.0, at the centre alone.
    for (float sigma : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f,
                        std::numeric_limits<float>::infinity()}) {
        const std::vector<uint32_t> k = kernel(3, sigma);
        EXPECT_EQ(k, (std::vector<uint32_t>{0, 0, 0, 1024, 0, 0, 0})) << sigma;
    }
    // A null output must simply return; the check is that the call does not crash.
    GenerateGuassianKernel_1D(nullptr, 3, 1.0f);
}

TEST(GaussianBlur, UniformWhiteLosesTheKernelDeficit) {
    const int w = 9, h = 6;
    const Image src(size_t(w) * h * 4, 255);
    Image tmp(src.size()), dst(src.size());
    std::vector<uint32_t> k = kernel(12, 10.0f);
    GuassianBlurSeperately_2D_BGRA(dst.data(), tmp.data(), const_cast<uint8_t*>(src.data()), w, h,
                                   k.data(), 12);
    for (size_t i = 0; i < src.size(); ++i) {
        EXPECT_EQ(tmp[i], (i % 4 == 3) ? 255 : 251) << i;
        EXPECT_EQ(dst[i], (i % 4 == 3) ? 255 : 247) << i;
    }
}

TEST(GaussianBlur, MatchesSeparableReference) {
    struct Case {
        int w, h, radius;
        float sigma;
    };
    // 7x5 with a radius beyond both sides; sizes with partial vector blocks and several
    // tiles; rows longer than one strip of the vertical pass (BGRA and green), and columns
    // longer than the 2r + 1 rows it holds.
    const Case cases[] = {{7, 5, 12, 10.0f},    {1, 1, 2, 1.0f},    {1, 6, 3, 2.0f},
                          {6, 1, 3, 2.0f},      {133, 19, 5, 2.5f}, {20, 37, 1, 0.7f},
                          {301, 40, 12, 10.0f}, {1100, 3, 2, 1.0f}};
    onEveryPath([&](const char* path) {
        for (const Case& c : cases) {
            std::vector<uint32_t> k = kernel(c.radius, c.sigma);
            for (bool green : {false, true}) {
                Image src = noise(c.w, c.h, uint32_t(c.w * 17 + c.h));
                // 64 canary bytes past the end of tmp and dst stay as they were.
                Image tmp(src.size() + 64, 0xAB), dst(src.size() + 64, 0xCD);
                if (green)
                    GuassianBlurSeperately_2D_GChannel(dst.data(), tmp.data(), src.data(), c.w, c.h,
                                                       k.data(), c.radius);
                else
                    GuassianBlurSeperately_2D_BGRA(dst.data(), tmp.data(), src.data(), c.w, c.h,
                                                   k.data(), c.radius);
                const Image first = referencePass(src, c.w, c.h, k, c.radius, green);
                Image wantDst = referencePass(first, c.h, c.w, k, c.radius, green);
                wantDst.resize(dst.size(), 0xCD);
                EXPECT_EQ(tmp, expectedTmp(first, c.w, c.h, green, Image(tmp.size(), 0xAB)))
                    << path << c.w << "x" << c.h << (green ? " green" : "");
                EXPECT_EQ(dst, wantDst) << path << c.w << "x" << c.h << (green ? " green" : "");
            }
        }
    });
}

TEST(GaussianBlur, GreenBlurIgnoresBlueAndRed) {
    const int w = 5, h = 4;
    Image a = noise(w, h, 3), b = a;
    // Changes everything except green, alpha included, so equal outputs show that none of those
    // bytes reaches the result.
    for (size_t i = 0; i < b.size(); i += 4) {
        b[i] = uint8_t(~b[i]);
        b[i + 2] = 0;
        b[i + 3] = 9;
    }
    std::vector<uint32_t> k = kernel(2, 1.0f);
    Image tmp(a.size()), outA(a.size()), outB(a.size());
    GuassianBlurSeperately_2D_GChannel(outA.data(), tmp.data(), a.data(), w, h, k.data(), 2);
    GuassianBlurSeperately_2D_GChannel(outB.data(), tmp.data(), b.data(), w, h, k.data(), 2);
    EXPECT_EQ(outA, outB);
    for (size_t i = 0; i < outA.size(); i += 4) {
        EXPECT_EQ(outA[i], outA[i + 1]);
        EXPECT_EQ(outA[i + 2], outA[i + 1]);
        EXPECT_EQ(outA[i + 3], 255);
    }
}

TEST(GaussianBlur, AnyKernelMatchesTheReference) {
    // Lopsided and single-tap kernels, and symmetric ones with an odd and an even number
    // of mirrored taps, on rows long enough for several blocks.
    const std::vector<std::vector<uint32_t>> kernels = {
        {1, 900, 3, 100, 20},      {1024},           {300, 424, 300}, {5, 90, 800, 90, 5},
        {7, 0, 40, 900, 40, 0, 7}, {32767, 1, 32767}};
    onEveryPath([&](const char* path) {
        for (const auto& k0 : kernels) {
            std::vector<uint32_t> k = k0;
            const int r = int(k.size() / 2);
            for (bool green : {false, true}) {
                const int w = 150, h = 21;
                Image src = noise(w, h, uint32_t(r + 40)), tmp(src.size()), dst(src.size());
                if (green)
                    GuassianBlurSeperately_2D_GChannel(dst.data(), tmp.data(), src.data(), w, h,
                                                       k.data(), r);
                else
                    GuassianBlurSeperately_2D_BGRA(dst.data(), tmp.data(), src.data(), w, h,
                                                   k.data(), r);
                const Image first = referencePass(src, w, h, k, r, green);
                EXPECT_EQ(tmp, expectedTmp(first, w, h, green, Image(tmp.size(), 0)))
                    << path << "kernel of " << k.size() << (green ? " green" : "");
                EXPECT_EQ(dst, referencePass(first, h, w, k, r, green)) << path;
            }
        }
    });
}

TEST(GaussianBlur, HeavyWeightsWrapAndSaturateLikeTheFormula) {
    // Weights above 16 bits take the wide multiply; sums past 0x3FFFF give 255 and sums
    // past 2^32 wrap.
    const int w = 11, h = 3, r = 1;
    std::vector<uint32_t> k = {70000u, 3u, 0x01000000u};
    onEveryPath([&](const char* path) {
        Image src = noise(w, h, 8), tmp(src.size()), dst(src.size());
        GuassianBlurSeperately_2D_BGRA(dst.data(), tmp.data(), src.data(), w, h, k.data(), r);
        const Image first = referencePass(src, w, h, k, r, false);
        EXPECT_EQ(tmp, expectedTmp(first, w, h, false, Image(tmp.size(), 0))) << path;
        EXPECT_EQ(dst, referencePass(first, h, w, k, r, false)) << path;
    });
}

TEST(GaussianBlur, BadArgumentsWriteNothing) {
    Image src = noise(3, 3, 1), tmp(src.size(), 7), dst(src.size(), 7);
    std::vector<uint32_t> k = kernel(1, 1.0f);
    const Image untouched = dst;
    // Each call has exactly one bad argument: zero width, negative height, null kernel, null
    // intermediate buffer, negative radius. The 7s in dst must survive all five.
    GuassianBlurSeperately_2D_BGRA(dst.data(), tmp.data(), src.data(), 0, 3, k.data(), 1);
    GuassianBlurSeperately_2D_BGRA(dst.data(), tmp.data(), src.data(), 3, -1, k.data(), 1);
    GuassianBlurSeperately_2D_BGRA(dst.data(), tmp.data(), src.data(), 3, 3, nullptr, 1);
    GuassianBlurSeperately_2D_GChannel(dst.data(), nullptr, src.data(), 3, 3, k.data(), 1);
    GuassianBlurSeperately_2D_GChannel(dst.data(), tmp.data(), src.data(), 3, 3, k.data(), -1);
    EXPECT_EQ(dst, untouched);
}

}  // namespace
