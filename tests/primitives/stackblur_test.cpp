// Stack blur against a naive triangle-weighted reference, plus the table values and the
// driver's argument handling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "morvane/primitives.h"
#include "primitives/stackblur.h"
#include "framework/vector_path.h"
#include "support/stackblur_reference.h"

namespace {

using Image = std::vector<uint8_t>;

// Builds a w x h RGBA picture from a 32-bit linear congruential sequence whose unsigned overflow
// wraps, so the same seed gives the same picture. Each byte is the top 8 bits of the state, since
// the low bits of such a sequence repeat in short cycles.
Image noise(int w, int h, uint32_t seed, bool opaque) {
    Image img(size_t(w) * h * 4);
    for (auto& v : img) {
        seed = seed * 1664525u + 1013904223u;
        v = uint8_t(seed >> 24);
    }
    // Alpha mostly high so the colour limit matters only sometimes, and some zeros.
    for (size_t i = 3; i < img.size(); i += 4) {
        // Non-opaque alpha ends up as 0 or at least 200: bytes below 40 become 0, 40 to 199 map to
        // 250 down to 231, and higher ones stay.
        if (opaque)
            img[i] = 255;
        else if (img[i] < 40)
            img[i] = 0;
        else if (img[i] < 200)
            img[i] = uint8_t(255 - img[i] / 8);
    }
    return img;
}

using testsupport::stackBlurLine;

Image reference(Image img, int w, int h, int radius) {
    const int r = std::min(radius, 254);
    return testsupport::stackBlurFrame(std::move(img), w, h, r);
}

TEST(StackBlurTables, PublishedSpotValues) {
    struct Spot {
        int r, mul, shr;
    };
    for (const Spot s : {Spot{0, 512, 9}, Spot{2, 456, 12}, Spot{4, 328, 13}, Spot{254, 259, 24}}) {
        EXPECT_EQ(morvane::stackblur_mul[s.r], s.mul) << "r=" << s.r;
        EXPECT_EQ(morvane::stackblur_shr[s.r], s.shr) << "r=" << s.r;
    }
    EXPECT_EQ(morvane::stackblur_mul[255], 0);
    EXPECT_EQ(morvane::stackblur_shr[255], 0);
}

TEST(StackBlur, MatchesNaiveReference) {
    struct Size {
        int w, h;
    };
    // Odd sizes, single rows and columns, radii beyond the image, and sizes that leave
    // partial row and column blocks.
    const Size sizes[] = {{1, 1}, {1, 9}, {9, 1}, {7, 5}, {37, 23}, {16, 4}, {21, 6}};
    for (const Size s : sizes) {
        for (int radius : {1, 2, 17, 254}) {
            for (bool opaque : {false, true}) {
                Image img = noise(s.w, s.h, uint32_t(s.w * 131 + s.h * 7 + radius), opaque);
                const Image want = reference(img, s.w, s.h, radius);
                gaussianBlurMulThread(img.data(), s.w, s.h, radius);
                ASSERT_EQ(img, want)
                    << s.w << "x" << s.h << " r=" << radius << (opaque ? " opaque" : "");
            }
        }
    }
}

TEST(StackBlur, RadiusHandling) {
    const Image src = noise(11, 7, 5, false);
    // A line pass at radius 0 would still limit colour to alpha, so an exact match means no pass
    // altered the picture. INT32_MIN is included because its negation does not fit in an int.
    for (int radius : {0, -3, INT32_MIN}) {
        Image img = src;
        gaussianBlurMulThread(img.data(), 11, 7, radius);
        EXPECT_EQ(img, src) << radius;
    }
    Image a = src, b = src;
    gaussianBlurMulThread(a.data(), 11, 7, 300);
    gaussianBlurMulThread(b.data(), 11, 7, 254);
    EXPECT_EQ(a, b);
    // There is nothing to compare here; the call only has to return on a null image.
    gaussianBlurMulThread(nullptr, 11, 7, 3);
}

TEST(StackBlur, EmptySizesDoNothing) {
    const Image src = noise(4, 4, 9, false);
    for (int w : {0, -1, 4})
        for (int h : {0, -1, 4}) {
            if (w == 4 && h == 4) continue;
            Image img = src;
            gaussianBlurMulThread(img.data(), w, h, 3);
            EXPECT_EQ(img, src) << w << "x" << h;
        }
}

// Shows that truncation loses nothing on flat colour at any usable radius. At r = 254 the scale is
// 65025 * 259 / 2^24, about 1.0038, so 255 becomes 255.98 and truncates back to 255. A scale below
// 1 would darken the picture by one.
TEST(StackBlur, UniformOpaqueImageIsUnchanged) {
    for (int v : {1, 77, 128, 254, 255}) {
        for (int radius = 1; radius <= 254; ++radius) {
            Image img(5 * 3 * 4, uint8_t(v));
            for (size_t i = 3; i < img.size(); i += 4) img[i] = 255;
            const Image want = img;
            gaussianBlurMulThread(img.data(), 5, 3, radius);
            ASSERT_EQ(img, want) << "v=" << v << " r=" << radius;
        }
    }
}

TEST(StackBlur, TransparentPixelsBecomeBlackAndAlphaIsKept) {
    Image img = noise(9, 8, 3, true);
    // Clears the alpha of the pixel at x = 4, y = 3. Its neighbours still blur into it, but the
    // limit to alpha forces its colour to 0.
    img[(3 * 9 + 4) * 4 + 3] = 0;
    const Image src = img;
    gaussianBlurMulThread(img.data(), 9, 8, 4);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(img[(3 * 9 + 4) * 4 + c], 0);
    for (size_t i = 3; i < img.size(); i += 4) EXPECT_EQ(img[i], src[i]);
}

TEST(StackBlurSlices, SlicesTogetherMakeOnePassAndBadArgumentsDoNothing) {
    const int w = 13, h = 11;
    const Image src = noise(w, h, 21, false);
    const Image want = reference(src, w, h, 6);
    // Three slices split 11 rows and 13 columns unevenly.
    Image img = src;
    for (int step : {1, 2})
        for (int core = 0; core < 3; ++core) stackblurMulThread(img.data(), w, h, 6, 3, core, step);
    EXPECT_EQ(img, want);

    struct Args {
        int cores, core, step;
    };
    for (const Args a : {Args{0, 0, 1}, Args{-4, 0, 2}, Args{4, 4, 1}, Args{4, -1, 2},
                         Args{4, 0, 3}, Args{4, 0, 0}}) {
        Image same = src;
        stackblurMulThread(same.data(), w, h, 6, a.cores, a.core, a.step);
        EXPECT_EQ(same, src) << a.cores << " " << a.core << " " << a.step;
    }
    Image zero = src;
    stackblurMulThread(zero.data(), 0, h, 6, 1, 0, 1);
    stackblurMulThread(zero.data(), w, 0, 6, 1, 0, 2);
    EXPECT_EQ(zero, src);

    // Radii past the tables blur as the largest one.
    Image big = src, top = src;
    stackblurMulThread(big.data(), w, h, 100000, 1, 0, 1);
    stackblurMulThread(top.data(), w, h, 254, 1, 0, 1);
    EXPECT_EQ(big, top);
}

TEST(StackBlurLines, RadiusZeroLimitsColourToAlpha) {
    Image img = noise(6, 5, 77, false);
    Image want = img;
    for (size_t i = 0; i < want.size(); i += 4)
        for (int c = 0; c < 3; ++c) want[i + c] = std::min(want[i + c], want[i + 3]);
    morvane::stackBlurRows(img.data(), 6, 24, 0, 5, 0);
    EXPECT_EQ(img, want);
    // The colours are already at or below alpha, so the column pass must leave the same picture.
    morvane::stackBlurColumns(img.data(), 5, 24, 0, 6, 0);
    EXPECT_EQ(img, want);
}

}  // namespace

namespace {

// The ranges are half-open and start at 1, so row 0, row 6 and column 0 are outside the rows or
// columns being blurred; with w = 1 the column range is empty. The noise fills the padding too,
// and the whole buffers are compared, so a difference there also fails.
TEST(StackBlurLines, PortablePassesMatchTheDefaultOnes) {
    for (int radius : {0, 1, 5, 254}) {
        for (int w : {1, 3, 6, 19}) {
            const int h = 7;
            const size_t pitch = size_t(w) * 4 + 8;  // padding past each row stays as it is
            Image a(pitch * h);
            uint32_t seed = uint32_t(radius * 7 + w);
            for (auto& v : a) {
                seed = seed * 1664525u + 1013904223u;
                v = uint8_t(seed >> 24);
            }
            Image b = a;
            morvane::stackBlurRows(a.data(), size_t(w), pitch, 1, 6, unsigned(radius));
            morvane::stackBlurColumns(a.data(), 6, pitch, 1, size_t(w), unsigned(radius));
            morvane::stackBlurRowsPortable(b.data(), size_t(w), pitch, 1, 6, unsigned(radius));
            morvane::stackBlurColumnsPortable(b.data(), 6, pitch, 1, size_t(w), unsigned(radius));
            EXPECT_EQ(a, b) << "w " << w << " r " << radius;
        }
    }
}

}  // namespace

namespace {

// Each vector path (the baseline and, where the processor has it, AVX2) against the naive
// lines: the 16-bit radii 1 .. 15 and the 32-bit ones on either side of the switch, widths
// that leave partial blocks of 4 and 8 lines, a row pitch with padding, and slices that
// start and end inside the image. Padding bytes and the bytes outside the slice stay as
// they were.
TEST(StackBlurPaths, EveryPathMatchesTheNaiveLines) {
    using morvane::VectorPath;
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1, 1}, {3, 17}, {8, 8}, {13, 9}, {29, 21}, {40, 11}, {35, 300}};
    std::vector<int> radii = {127, 128, 254};
    for (int r = 0; r <= 17; ++r) radii.push_back(r);
    for (VectorPath path : {VectorPath::Sse2, VectorPath::Avx2}) {
        if (!morvane::vectorPathAvailable(path)) continue;
        morvane::pinVectorPathForTests(path);
        for (const Size s : sizes) {
            for (int radius : radii) {
                const size_t pitch = size_t(s.w) * 4 + 12;
                Image img(pitch * s.h + 16);
                uint32_t seed = uint32_t(s.w * 977 + s.h * 31 + radius);
                for (auto& v : img) {
                    seed = seed * 1664525u + 1013904223u;
                    v = uint8_t(seed >> 24);
                }
                // Alpha mostly high, some zeros.
                for (int y = 0; y < s.h; ++y)
                    for (int x = 0; x < s.w; ++x) {
                        uint8_t& a = img[y * pitch + x * 4 + 3];
                        a = a < 30 ? 0 : uint8_t(std::max<int>(a, 180));
                    }
                // Rows 1 .. h-1 over the full width, then columns 1 .. w-1 over all rows.
                const size_t y0 = s.h > 1 ? 1 : 0, x0 = s.w > 1 ? 1 : 0;
                Image want = img;
                for (size_t y = y0; y < size_t(s.h); ++y)
                    stackBlurLine(&want[y * pitch], 4, s.w, radius);
                for (size_t x = x0; x < size_t(s.w); ++x)
                    stackBlurLine(&want[x * 4], ptrdiff_t(pitch), s.h, radius);
                // Again with the row pass reading from a copy (into a frame whose padding
                // holds other bytes, which stay) and the column pass row by row.
                Image byRows = img, wantByRows = want;
                for (size_t i = 0; i < byRows.size(); ++i) {
                    if (i >= pitch * s.h || i % pitch >= size_t(s.w) * 4)
                        byRows[i] = wantByRows[i] = 0x5A;
                }
                const Image source = img;
                morvane::stackBlurRows(img.data(), size_t(s.w), pitch, y0, size_t(s.h),
                                       unsigned(radius));
                morvane::stackBlurColumns(img.data(), size_t(s.h), pitch, x0, size_t(s.w),
                                          unsigned(radius));
                ASSERT_EQ(img, want) << (path == VectorPath::Avx2 ? "avx2 " : "baseline ") << s.w
                                     << "x" << s.h << " r=" << radius;
                morvane::stackBlurRowsFrom(source.data(), byRows.data(), size_t(s.w), pitch, y0,
                                           size_t(s.h), unsigned(radius));
                morvane::stackBlurColumnsByRows(byRows.data(), size_t(s.h), pitch, x0, size_t(s.w),
                                                unsigned(radius));
                ASSERT_EQ(byRows, wantByRows) << (path == VectorPath::Avx2 ? "avx2 " : "baseline ")
                                              << "by rows " << s.w << "x" << s.h << " r=" << radius;
            }
        }
    }
    morvane::unpinVectorPathForTests();
}

}  // namespace
