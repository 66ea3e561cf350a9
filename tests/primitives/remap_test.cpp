// remap, remap32 and the interpolators: background rule, nearest and bilinear exactness,
// the windows of the larger kernels, the byte conversion, the 4-byte forms against the
// 1-byte forms, and remap32's inlined loops against the callback path.
#include "primitives/remap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "framework/vector_path.h"
#include "morvane/primitives.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

struct Kernel {
    const char* name;
    interp_func one;
    interp_func four;
};

const Kernel kKernels[] = {
    {"nearest", interpNN_b, interpNN_b32},    {"bilinear", interpBL_b, interpBL_b32},
    {"lagrange", interpBC_b, interpBC_b32},   {"keys", interpBC2_b, interpBC2_b32},
    {"spline16", interpSP4_b, interpSP4_b32}, {"spline36", interpSP6_b, interpSP6_b32},
    {"sinc16", interpSC16_b, interpSC16_b32},
};

std::vector<unsigned char> randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<unsigned char> v(n);
    for (auto& b : v) b = static_cast<unsigned char>(rng() & 0xFF);
    return v;
}

unsigned char sample1(interp_func f, std::vector<unsigned char>& img, int w, int h, float x,
                      float y) {
    unsigned char out = 0xAB;
    EXPECT_EQ(f(img.data(), w, h, x, y, &out), 0);
    return out;
}

// Positions that probe every region: interior fractions, whole numbers, halves, the
// borders, just outside, far outside, and non-numbers.
std::vector<float> probePositions(int n, std::mt19937& rng) {
    std::vector<float> v = {0.0f,
                            0.0001f,
                            0.3f,
                            0.5f,
                            0.7f,
                            1.0f,
                            1.5f,
                            2.0f,
                            2.5f,
                            static_cast<float>(n - 1),
                            static_cast<float>(n) - 1.5f,
                            static_cast<float>(n) - 1.0001f,
                            static_cast<float>(n) - 0.5f,
                            static_cast<float>(n),
                            static_cast<float>(n) + 3.0f,
                            -0.4f,
                            -7.0f,
                            1e30f,
                            -1e30f,
                            kNaN,
                            kInf,
                            -kInf};
    std::uniform_real_distribution<float> any(0.0f, static_cast<float>(n - 1));
    for (int i = 0; i < 24; ++i) v.push_back(any(rng));
    return v;
}

TEST(Remap, OutsideWhereXIsNotPositive) {
    // One source pixel per value; x picks the pixel, outside pixels take the background.
    std::vector<unsigned char> src = {10, 20, 30, 40};
    std::vector<unsigned char> src32 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const float xs[] = {0.0f, -0.0f, -1.0f, kNaN, -kInf, 0.0001f, 2.6f};
    const bool inside[] = {false, false, false, false, false, true, true};
    const int n = 7;
    std::vector<float> map;
    for (float x : xs) {
        map.push_back(x);
        map.push_back(0.0f);
    }
    std::vector<unsigned char> dst(n), dst32(4 * n);
    remap(4, 1, n, 1, src.data(), dst.data(), map.data(), 99, interpNN_b);
    remap32(4, 1, n, 1, src32.data(), dst32.data(), map.data(), 0xFF000000u, interpNN_b32);
    for (int i = 0; i < n; ++i) {
        const int col = xs[i] > 1.0f ? 3 : 0;
        EXPECT_EQ(dst[i], inside[i] ? src[col] : 99) << "x = " << xs[i];
        const unsigned char bg[4] = {0, 0, 0, 255};
        EXPECT_EQ(std::memcmp(&dst32[4 * i], inside[i] ? &src32[4 * col] : bg, 4), 0)
            << "x = " << xs[i];
    }
}

TEST(Remap, DegenerateArguments) {
    std::vector<unsigned char> src(16, 7);
    std::vector<float> map = {1.0f, 1.0f, 2.0f, 0.0f, 1.0f, 2.0f};
    const uint32_t bg = 0x11223344u;
    const unsigned char bgBytes[4] = {0x44, 0x33, 0x22, 0x11};

    // A source without pixels, a null source or a null interpolator: background everywhere.
    struct Case {
        int wi, hi;
        bool nullSrc;
        interp_func f;
    };
    const Case cases[] = {{0, 4, false, interpBL_b32},
                          {4, 0, false, interpNN_b32},
                          {-3, -3, false, interpSP4_b32},
                          {1, 1, true, interpNN_b32},
                          {1, 1, false, nullptr}};
    for (const Case& c : cases) {
        std::vector<unsigned char> dst32(12, 0xEE);
        remap32(c.wi, c.hi, 3, 1, c.nullSrc ? nullptr : src.data(), dst32.data(), map.data(), bg,
                c.f);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(&dst32[4 * i], bgBytes, 4), 0);
        std::vector<unsigned char> dst(3, 0xEE);
        remap(c.wi, c.hi, 3, 1, c.nullSrc ? nullptr : src.data(), dst.data(), map.data(), 5,
              c.f == nullptr ? nullptr : interpBL_b);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dst[i], 5);
    }

    // No destination pixels: nothing written.
    std::vector<unsigned char> canary(16, 0xEE);
    remap32(4, 1, 0, 3, src.data(), canary.data(), map.data(), bg, interpNN_b32);
    remap32(4, 1, 3, 0, src.data(), canary.data(), map.data(), bg, interpNN_b32);
    remap(4, 1, -1, 3, src.data(), canary.data(), map.data(), 1, interpNN_b);
    for (unsigned char b : canary) EXPECT_EQ(b, 0xEE);
}

TEST(Nearest, RoundsHalvesAwayFromZeroAndClampsToTheImage) {
    // Column c, row r holds 10 * r + c.
    const int w = 6, h = 4;
    std::vector<unsigned char> img(w * h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) img[r * w + c] = static_cast<unsigned char>(10 * r + c);
    struct Case {
        float x, y;
        int expected;
    };
    const Case cases[] = {
        {2.5f, 0.0f, 3},     {2.4999f, 0.0f, 2}, {0.49999997f, 0.0f, 0}, {1.0f, 1.5f, 21},
        {4.5f, 2.4999f, 25}, {5.0f, 3.0f, 35},   {5.4f, 3.4f, 35},       {9.0f, 7.0f, 35},
        {1e30f, -5.0f, 5},   {3.0f, kNaN, 3},    {-2.0f, 1.0f, 10},      {3.0f, kInf, 33},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sample1(interpNN_b, img, w, h, c.x, c.y), c.expected) << c.x << ", " << c.y;
        testing::internal::CaptureStdout();
        EXPECT_EQ(sample1(interpNNpr_b, img, w, h, c.x, c.y), c.expected) << c.x << ", " << c.y;
        testing::internal::GetCapturedStdout();
    }
    // The trace: the position as fractions of the last column and row, no line break.
    testing::internal::CaptureStdout();
    sample1(interpNNpr_b, img, w, h, 2.5f, 1.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "u=0.500 v=0.500     ");
}

TEST(Bilinear, ExactAtSamplesTruncatedBetween) {
    // An image whose last row is the end of its buffer: reading past the last column or
    // row shows up under the address sanitizer.
    const int w = 5, h = 3;
    std::vector<unsigned char> img = randomBytes(w * h, 11);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            EXPECT_EQ(sample1(interpBL_b, img, w, h, static_cast<float>(c), static_cast<float>(r)),
                      img[r * w + c])
                << c << ", " << r;

    std::vector<unsigned char> pair = {10, 21, 10, 21};
    EXPECT_EQ(sample1(interpBL_b, pair, 2, 2, 0.5f, 0.0f), 15);   // 15.5 truncated
    EXPECT_EQ(sample1(interpBL_b, pair, 2, 2, 0.25f, 1.0f), 12);  // 12.75
    std::vector<unsigned char> column = {0, 255};
    EXPECT_EQ(sample1(interpBL_b, column, 1, 2, 0.0f, 0.999f), 254);
    EXPECT_EQ(sample1(interpBL_b, column, 1, 2, 0.0f, kNaN), 0);
}

TEST(Kernels, WindowRule) {
    struct Case {
        float v;
        int k, n, size, expected;
    };
    const Case cases[] = {
        {0.7f, 2, 4, 100, 0},    {10.0f, 2, 4, 100, 8},  {10.2f, 2, 4, 100, 9},
        {98.5f, 2, 4, 100, 96},  {97.0f, 2, 4, 100, 95}, {96.0f, 2, 4, 100, 94},
        {10.0f, 3, 6, 100, 7},   {97.5f, 3, 6, 100, 94}, {20.0f, 8, 16, 100, 12},
        {92.0f, 8, 16, 100, 84}, {1.5f, 2, 4, 3, -1},    {-5.0f, 2, 4, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(morvane::kernelWindowStart(c.v, c.k, c.n, c.size), c.expected)
            << c.v << " " << c.n << " " << c.size;
    }
}

TEST(Kernels, ExactAtWholeNumbersWhereTheyInterpolate) {
    const int w = 20, h = 19;
    std::vector<unsigned char> img = randomBytes(w * h, 5);
    // Lagrange passes through its samples in every window, shifted or not; Keys and Spline16
    // have weight 1 on the sample only in an unshifted (interior) window.
    for (int r = 0; r < h; ++r) {
        for (int c = 1; c < w; ++c) {
            const float x = static_cast<float>(c), y = static_cast<float>(r);
            const unsigned char want = img[r * w + c];
            EXPECT_EQ(sample1(interpBC_b, img, w, h, x, y), want) << c << ", " << r;
            const bool interior = c >= 2 && c <= w - 3 && r >= 2 && r <= h - 3;
            if (!interior) continue;
            EXPECT_EQ(sample1(interpBC2_b, img, w, h, x, y), want) << c << ", " << r;
            EXPECT_EQ(sample1(interpSP4_b, img, w, h, x, y), want) << c << ", " << r;
        }
    }
}

TEST(Kernels, BorderWindowsAndByteConversion) {
    // Rows identical and y whole, so only the x weights matter. Keys weights at t = 0.5,
    // 1.5, 2.5 are exact binary fractions.
    struct Case {
        std::vector<unsigned char> row;
        float x;
        int expected;
    };
    std::vector<unsigned char> impulseLeft(100, 100), impulseRight(100, 100);
    impulseLeft[0] = 200;
    impulseRight[96] = 200;
    const Case cases[] = {
        // Left border: window 0..3 at t = 0.5, weight 0.84375 on column 0.
        {impulseLeft, 0.5f, 184},
        // Right border: window moved to 96..99 at t = 2.5, weight -0.28125 on column 96.
        {impulseRight, 98.5f, 71},
        // Overshoot past 255 saturates, undershoot below 0 gives 0.
        {{0, 0, 0, 0, 255, 255, 255, 255}, 4.5f, 255},
        {{0, 0, 0, 0, 0, 0, 255, 255}, 4.5f, 0},
    };
    for (const Case& c : cases) {
        const int w = static_cast<int>(c.row.size()), h = 5;
        std::vector<unsigned char> img;
        for (int r = 0; r < h; ++r) img.insert(img.end(), c.row.begin(), c.row.end());
        EXPECT_EQ(sample1(interpBC2_b, img, w, h, c.x, 2.0f), c.expected) << c.x;
        // The same along y, on the transposed image.
        std::vector<unsigned char> t(w * h);
        for (int r = 0; r < h; ++r)
            for (int col = 0; col < w; ++col) t[col * h + r] = img[r * w + col];
        EXPECT_EQ(sample1(interpBC2_b, t, h, w, 2.0f, c.x), c.expected) << c.x;
    }
}

TEST(Kernels, SixTapSplineScalesItsWeightSum) {
    // The weights of an axis sum to 1.028708; times 0.947 on the 2-D sum a flat area keeps
    // its level (weights summing to 1 would turn 200 into 189).
    const int w = 12, h = 12;
    std::mt19937 rng(3);
    for (int level : {0, 100, 200, 255}) {
        std::vector<unsigned char> img(w * h, static_cast<unsigned char>(level));
        for (float x : probePositions(w, rng)) {
            if (!std::isfinite(x) || std::fabs(x) > 100.0f) continue;
            for (float y : {0.0f, 2.5f, 5.25f, 11.0f}) {
                const int got = sample1(interpSP6_b, img, w, h, x, y);
                EXPECT_EQ(got, level) << x << ", " << y;
            }
        }
    }
}

TEST(Kernels, FourByteFormsFilterEachByteLikeTheOneByteForms) {
    std::mt19937 rng(17);
    // Sizes below and above every window width, odd and even.
    const int sizes[][2] = {{1, 1}, {3, 2}, {5, 7}, {17, 9}, {24, 20}};
    for (const auto& s : sizes) {
        const int w = s[0], h = s[1];
        std::vector<unsigned char> bgra = randomBytes(4 * w * h, w * 31 + h);
        std::vector<unsigned char> planes[4];
        for (int c = 0; c < 4; ++c) {
            planes[c].resize(w * h);
            for (int i = 0; i < w * h; ++i) planes[c][i] = bgra[4 * i + c];
        }
        const std::vector<float> xs = probePositions(w, rng), ys = probePositions(h, rng);
        for (const Kernel& k : kKernels) {
            for (std::size_t i = 0; i < xs.size(); ++i) {
                const float x = xs[i], y = ys[(i * 7) % ys.size()];
                unsigned char out[4];
                EXPECT_EQ(k.four(bgra.data(), w, h, x, y, out), 0);
                for (int c = 0; c < 4; ++c) {
                    ASSERT_EQ(out[c], sample1(k.one, planes[c], w, h, x, y))
                        << k.name << " " << w << "x" << h << " at " << x << ", " << y << " byte "
                        << c;
                }
            }
        }
    }
}

// A callback with the same bytes as interpNN_b32 / interpBL_b32 that remap32 cannot
// recognise, so it takes the generic per-pixel path.
int viaCallbackNN(unsigned char* s, int w, int h, float x, float y, unsigned char* o) {
    return interpNN_b32(s, w, h, x, y, o);
}
int viaCallbackBL(unsigned char* s, int w, int h, float x, float y, unsigned char* o) {
    return interpBL_b32(s, w, h, x, y, o);
}

// On every vector path, apart and in place (where pixels go one at a time in order, each
// reading the frame as the pixels before it left it).
TEST(Remap32, InlinedLoopsMatchTheCallbacks) {
    std::mt19937 rng(23);
    const int sizes[][4] = {{1, 1, 3, 2}, {7, 5, 9, 11}, {64, 48, 64, 48}, {33, 17, 300, 3}};
    for (const auto& s : sizes) {
        const int wi = s[0], hi = s[1], wo = s[2], ho = s[3];
        std::vector<unsigned char> src = randomBytes(4 * wi * hi, wi + 100 * hi);
        const std::vector<float> xs = probePositions(wi, rng), ys = probePositions(hi, rng);
        std::vector<float> map(2 * wo * ho);
        for (int i = 0; i < wo * ho; ++i) {
            map[2 * i] = xs[rng() % xs.size()];
            map[2 * i + 1] = ys[rng() % ys.size()];
        }
        const struct {
            interp_func fast, generic;
        } pairs[] = {{interpNN_b32, viaCallbackNN}, {interpBL_b32, viaCallbackBL}};
        for (const auto path :
             {morvane::VectorPath::Plain, morvane::VectorPath::Sse2, morvane::VectorPath::Avx2}) {
            if (!morvane::vectorPathAvailable(path)) continue;
            morvane::pinVectorPathForTests(path);
            for (const auto& p : pairs) {
                // Canary bytes past the frame.
                std::vector<unsigned char> a(4 * wo * ho + 16, 0xCD), b(4 * wo * ho + 16, 0xCD);
                remap32(wi, hi, wo, ho, src.data(), a.data(), map.data(), 0x80FF0102u, p.fast);
                remap32(wi, hi, wo, ho, src.data(), b.data(), map.data(), 0x80FF0102u, p.generic);
                ASSERT_EQ(a, b) << wi << "x" << hi << " -> " << wo << "x" << ho << " path "
                                << static_cast<int>(path);
                for (int i = 0; i < 16; ++i) EXPECT_EQ(a[4 * wo * ho + i], 0xCD);
                // In place, each pixel sampled between itself and its left neighbour,
                // already written.
                std::vector<float> left(2 * wi * hi);
                for (int i = 0; i < wi * hi; ++i) {
                    left[2 * i] = static_cast<float>(i % wi) - 0.75f;
                    left[2 * i + 1] = static_cast<float>(i / wi) + 0.25f;
                }
                std::vector<unsigned char> c = src, d = src;
                remap32(wi, hi, wi, hi, c.data(), c.data(), left.data(), 0x80FF0102u, p.fast);
                remap32(wi, hi, wi, hi, d.data(), d.data(), left.data(), 0x80FF0102u, p.generic);
                ASSERT_EQ(c, d) << "in place " << wi << "x" << hi << " path "
                                << static_cast<int>(path);
            }
        }
        morvane::unpinVectorPathForTests();
    }
}

TEST(Remap32, NearestAndBilinearFollowTheirFormulas) {
    // A naive reference over in-range positions: roundf for nearest; floorf, float blend
    // and truncation for bilinear, neighbours inside the image.
    const int wi = 13, hi = 7, wo = 21, ho = 10;
    std::vector<unsigned char> src = randomBytes(4 * wi * hi, 9);
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> ux(0.0f, wi - 1.0f), uy(0.0f, hi - 1.0f);
    std::vector<float> map(2 * wo * ho);
    for (int i = 0; i < wo * ho; ++i) {
        map[2 * i] = i % 5 == 0 ? std::floor(ux(rng)) + 0.5f : ux(rng);
        map[2 * i + 1] = i % 7 == 0 ? static_cast<float>(hi - 1) : uy(rng);
    }
    std::vector<unsigned char> nn(4 * wo * ho), bl(4 * wo * ho);
    remap32(wi, hi, wo, ho, src.data(), nn.data(), map.data(), 0, interpNN_b32);
    remap32(wi, hi, wo, ho, src.data(), bl.data(), map.data(), 0, interpBL_b32);
    auto px = [&](int c, int r, int ch) { return static_cast<float>(src[4 * (r * wi + c) + ch]); };
    for (int i = 0; i < wo * ho; ++i) {
        const float x = map[2 * i], y = map[2 * i + 1];
        if (!(x > 0.0f)) continue;
        const int c = static_cast<int>(std::roundf(x)), r = static_cast<int>(std::roundf(y));
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - x0, fy = y - y0;
        const int x1 = x0 + 1 < wi ? x0 + 1 : x0, y1 = y0 + 1 < hi ? y0 + 1 : y0;
        for (int ch = 0; ch < 4; ++ch) {
            EXPECT_EQ(nn[4 * i + ch], src[4 * (r * wi + c) + ch]);
            const float top = px(x0, y0, ch) + (px(x1, y0, ch) - px(x0, y0, ch)) * fx;
            const float bottom = px(x0, y1, ch) + (px(x1, y1, ch) - px(x0, y1, ch)) * fx;
            EXPECT_EQ(bl[4 * i + ch], static_cast<int>(top + (bottom - top) * fy))
                << x << ", " << y;
        }
    }
}

}  // namespace
