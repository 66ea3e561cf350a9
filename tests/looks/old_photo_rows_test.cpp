// The old photo's row loops on every path against plain references: the blur pass for the
// look's kernel and for kernels at the edges of what the vector loops take, on random rows
// and rows of 255 (the largest sums) of many lengths, the input rows allocated to their
// exact length and the output followed by canary bytes; the packing of the colour bytes;
// the stretch and blend for every luma and alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/vector_path.h"
#include "looks/colortune_blur.h"
#include "morvane/primitives.h"

namespace {

using morvane::VectorPath;
using morvane::colortune::oldPhotoRow;
using morvane::colortune::packColourRow;
using morvane::colortune::RowConvolver;

std::vector<VectorPath> paths() {
    std::vector<VectorPath> out;
    for (VectorPath p : {VectorPath::Plain, VectorPath::Sse2, VectorPath::Avx2})
        if (morvane::vectorPathAvailable(p)) out.push_back(p);
    return out;
}

const char* name(VectorPath p) {
    return p == VectorPath::Plain ? "plain" : p == VectorPath::Sse2 ? "sse2" : "avx2";
}

constexpr int kCanary = 64;

struct Random {
    uint32_t s;
    uint8_t next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<uint8_t>(s >> 24);
    }
};

std::vector<uint32_t> oldPhotoKernel() {
    float slots[25];
    GenerateGuassianKernel_1D(slots, 12, 10.0f);
    std::vector<uint32_t> k(25);
    std::memcpy(k.data(), slots, sizeof slots);
    return k;
}

uint8_t naiveByte(const std::vector<uint32_t>& k, const std::vector<std::vector<uint8_t>>& rows,
                  std::size_t i) {
    uint32_t sum = 0;
    for (std::size_t j = 0; j < k.size(); ++j) sum += k[j] * rows[j][i];
    return sum > 0x3FFFFu ? 255 : uint8_t((sum >> 10) & 255);
}

TEST(OldPhotoRows, BlurPassMatchesTheSumOfEveryKernelOnEveryPath) {
    const struct {
        const char* what;
        std::vector<uint32_t> kernel;
        bool vector;
    } kernels[] = {
        {"old photo", oldPhotoKernel(), true},
        {"weights at the limit", {64, 64, 64, 64, 64}, true},
        {"centre only", {64}, true},
        {"all zero", {0, 0, 0}, true},
        {"one weight too large", {1, 65, 1}, false},
        {"not symmetric", {1, 2, 3}, false},
        {"saturating", {600, 600, 600}, false},
        {"identity", {1024}, false},
    };
    std::vector<std::size_t> lengths;
    for (std::size_t n = 1; n <= 100; ++n) lengths.push_back(n);
    for (std::size_t n : {1023u, 1024u, 1030u, 4100u}) lengths.push_back(n);
    for (const auto& c : kernels) {
        RowConvolver blur;
        const int radius = int(c.kernel.size() / 2);
        ASSERT_TRUE(blur.setKernel(c.kernel.data(), radius));
        EXPECT_EQ(blur.vectorKernel(), c.vector) << c.what;
        for (std::size_t n : lengths) {
            for (const bool full : {false, true}) {
                Random r{uint32_t(n * 7 + full)};
                std::vector<std::vector<uint8_t>> rows(c.kernel.size(), std::vector<uint8_t>(n));
                for (auto& row : rows)
                    for (auto& b : row) b = full ? 255 : r.next();
                std::vector<const uint8_t*> taps;
                for (auto& row : rows) taps.push_back(row.data());
                std::vector<uint8_t> want(n + kCanary, 0x5A);
                for (std::size_t i = 0; i < n; ++i) want[i] = naiveByte(c.kernel, rows, i);
                for (VectorPath path : paths()) {
                    std::vector<uint8_t> out(n + kCanary, 0x5A);
                    blur.convolve(taps.data(), out.data(), n, path);
                    ASSERT_EQ(out, want) << c.what << " " << name(path) << " n " << n;
                }
            }
        }
    }
    RowConvolver tooWide;
    const std::vector<uint32_t> wide(2 * RowConvolver::kMaxRadius + 3, 1);
    EXPECT_FALSE(tooWide.setKernel(wide.data(), RowConvolver::kMaxRadius + 1));
}

// The blur's input: B, G and R of each pixel, 3 bytes apart, nothing written past them.
TEST(OldPhotoRows, PackKeepsTheColourBytesOfEveryPixelOnEveryPath) {
    for (int w = 1; w <= 70; ++w) {
        Random r{uint32_t(w)};
        std::vector<uint8_t> src(4 * std::size_t(w));
        for (auto& b : src) b = r.next();
        std::vector<uint8_t> want(3 * std::size_t(w) + kCanary, 0x5A);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) want[3 * x + c] = src[4 * x + c];
        for (VectorPath path : paths()) {
            std::vector<uint8_t> out(want.size(), 0x5A);
            packColourRow(src.data(), out.data(), w, path);
            ASSERT_EQ(out, want) << name(path) << " width " << w;
        }
    }
}

// Grey pixels v, v, v have the luma v, so a row of all 256 greys takes every stretch
// (both clamps included); the picture takes every alpha. The output row may be the source.
TEST(OldPhotoRows, StretchAndBlendMatchThePlainFormulasOnEveryPath) {
    for (const int w : {1, 7, 8, 9, 31, 256, 1001}) {
        Random r{uint32_t(w)};
        std::vector<uint8_t> src(4 * std::size_t(w)), blur(3 * std::size_t(w)), over(src.size());
        for (int x = 0; x < w; ++x) {
            const uint8_t v = uint8_t(x < 256 ? x : r.next());
            const bool grey = x % 2 == 0 || x < 256;
            for (int c = 0; c < 3; ++c) src[4 * x + c] = grey ? v : r.next();
            src[4 * x + 3] = r.next();
            for (int c = 0; c < 3; ++c) blur[3 * x + c] = r.next();
            for (int c = 0; c < 3; ++c) over[4 * x + c] = r.next();
            over[4 * x + 3] = uint8_t(x);
        }
        for (const bool blend : {false, true}) {
            std::vector<uint8_t> want(src.size() + kCanary, 0x5A);
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &src[4 * x];
                const int luma = (76 * p[2] + 150 * p[1] + 29 * p[0] + 255) >> 8;
                const int s = (std::clamp(luma, 50, 200) - 50) * 255 / 150;
                const int a = over[4 * x + 3];
                for (int c = 0; c < 3; ++c) {
                    const int v = (blur[3 * x + c] + s) >> 1;
                    want[4 * x + c] =
                        uint8_t(blend ? (over[4 * x + c] * a + v * (255 - a)) >> 8 : v);
                }
                want[4 * x + 3] = 255;
            }
            for (VectorPath path : paths()) {
                std::vector<uint8_t> out(src.size() + kCanary, 0x5A);
                oldPhotoRow(src.data(), blur.data(), blend ? over.data() : nullptr, out.data(), w,
                            path);
                ASSERT_EQ(out, want) << name(path) << " width " << w << (blend ? " blended" : "");
                // In place, as the look runs it: the row is its own source.
                std::vector<uint8_t> same = src;
                same.resize(src.size() + kCanary, 0x5A);
                oldPhotoRow(same.data(), blur.data(), blend ? over.data() : nullptr, same.data(), w,
                            path);
                ASSERT_EQ(same, want)
                    << name(path) << " in place, width " << w << (blend ? " blended" : "");
            }
        }
    }
}

}  // namespace
