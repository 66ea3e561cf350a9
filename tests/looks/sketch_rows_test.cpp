// The row loops of the classic sketch and the neon light: every vector path against a plain
// reference over every grey, blue byte and maximum, every 3 x 3 sum and every range, and
// against the plain rows on random rows of every small width and past the chunk size, the
// input rows allocated to their exact length and the output followed by canary bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/vector_path.h"
#include "looks/sketch_rows.h"

namespace {

using morvane::VectorPath;
using morvane::vectorPathAvailable;
using namespace morvane::sketch;

std::vector<VectorPath> vectorPaths() {
    std::vector<VectorPath> out;
    for (VectorPath p : {VectorPath::Sse2, VectorPath::Avx2})
        if (vectorPathAvailable(p)) out.push_back(p);
    return out;
}

const char* name(VectorPath p) {
    return p == VectorPath::Plain ? "plain" : p == VectorPath::Sse2 ? "sse2" : "avx2";
}

int soft(int g, int b) {
    if (b >= 128) {
        const int r = static_cast<int>(std::sqrt(static_cast<double>(g)));
        return (g * 128 + (16 * r - g) * (b - 128)) >> 7;
    }
    return (((b - 128) * (255 - g) + 32768) * g) >> 15;
}
int dodge(int v, int m) { return m == 0 ? 255 : std::min(v * 256 / m, 255); }

struct Random {
    uint32_t s;
    uint8_t next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<uint8_t>(s >> 24);
    }
    std::vector<uint8_t> bytes(std::size_t n) {
        std::vector<uint8_t> v(n);
        for (auto& b : v) b = next();
        return v;
    }
};

constexpr int kCanary = 64;

// Every grey g, blue byte b and maximum: each row holds blocks of three columns 0, g, M
// between rows of zeros, so column 3k + 1 sees the maximum max(g, M).
TEST(SketchRows, ClassicTakesEveryGreyBlueAndMaximum) {
    const int blocks = 256 * 256, w = 3 * blocks + 2;
    std::vector<uint8_t> zero(w, 0), mid(w, 0), pic(4 * std::size_t(w), 0), out(4 * std::size_t(w));
    std::vector<uint8_t> softOf(blocks);
    for (int k = 0; k < blocks; ++k) {
        softOf[k] = uint8_t(soft(k >> 8, k & 255));
        mid[3 * k + 1] = uint8_t(k >> 8);
        pic[4 * (3 * k + 1)] = uint8_t(k & 255);
    }
    for (VectorPath path : vectorPaths()) {
        int bad = 0;
        for (int top = 0; top < 256 && bad < 5; ++top) {
            for (int k = 0; k < blocks; ++k) mid[3 * k + 2] = uint8_t(top);
            std::fill(out.begin(), out.end(), 0x77);
            classicRow(zero.data(), mid.data(), zero.data(), pic.data(), out.data(), w, path);
            for (int k = 0; k < blocks && bad < 5; ++k) {
                const int g = k >> 8, m = std::max(g, top);
                const uint8_t* p = &out[4 * (3 * std::size_t(k) + 1)];
                const int want = dodge(softOf[k], m);
                if (p[0] != want || p[1] != want || p[2] != want || p[3] != 0x77)
                    ADD_FAILURE() << name(path) << " g " << g << " b " << (k & 255) << " m " << m
                                  << ": " << int(p[0]) << " want " << want << " (" << ++bad << ")";
            }
        }
    }
}

// Every 3 x 3 sum 0..2295: blocks of three columns over the three rows hold nine values
// with that sum (as many 255s as fit, then the rest).
TEST(SketchRows, MeanTakesEverySum) {
    const int sums = 9 * 255 + 1, w = 3 * sums + 2;
    std::vector<uint8_t> rows[3] = {std::vector<uint8_t>(w, 0), std::vector<uint8_t>(w, 0),
                                    std::vector<uint8_t>(w, 0)};
    for (int s = 0; s < sums; ++s)
        for (int i = 0; i < 9; ++i)
            rows[i / 3][3 * s + i % 3] = uint8_t(std::clamp(s - 255 * i, 0, 255));
    for (VectorPath path : vectorPaths()) {
        std::vector<uint8_t> out(w + kCanary, 0x77);
        meanRow(rows[0].data(), rows[1].data(), rows[2].data(), out.data(), w, path);
        for (int s = 0; s < sums; ++s)
            ASSERT_EQ(out[3 * s + 1], s / 9) << name(path) << " sum " << s;
    }
}

NeonColours randomColours(uint32_t seed, bool capped) {
    Random r{seed};
    NeonColours c;
    for (uint32_t& v : c.colour) v = r.next() | uint32_t(r.next()) << 8 | uint32_t(r.next()) << 16;
    if (capped) std::fill(c.colour + 63, c.colour + 256, c.colour[63]);
    c.prepare();
    return c;
}

// Every range 0..255: blocks of three columns 0, r, 0 between rows of zeros. Colour
// tables that are the same from 63 on take the wide lookup, others the plain one.
TEST(SketchRows, NeonTakesEveryRange) {
    const int w = 3 * 256 + 2;
    std::vector<uint8_t> zero(w, 0), mid(w, 0);
    for (int r = 0; r < 256; ++r) mid[3 * r + 1] = uint8_t(r);
    for (const bool capped : {true, false}) {
        const NeonColours colours = randomColours(capped ? 3 : 4, capped);
        EXPECT_EQ(colours.capped, capped);
        for (VectorPath path : vectorPaths()) {
            std::vector<uint8_t> out(4 * std::size_t(w), 0x77);
            neonRow(zero.data(), mid.data(), zero.data(), colours, out.data(), w, path);
            for (int r = 0; r < 256; ++r) {
                const uint8_t* p = &out[4 * (3 * std::size_t(r) + 1)];
                const uint32_t c = colours.colour[r];
                ASSERT_TRUE(p[0] == (c & 255) && p[1] == ((c >> 8) & 255) && p[2] == (c >> 16) &&
                            p[3] == 0x77)
                    << name(path) << " range " << r << (capped ? " capped" : "");
            }
        }
    }
}

// Random rows of every width up to 80 and a few past the 1024-column chunks: each vector
// path writes exactly the bytes the plain rows write.
TEST(SketchRows, VectorRowsMatchThePlainRowsAtEveryWidth) {
    std::vector<int> widths;
    for (int w = 1; w <= 80; ++w) widths.push_back(w);
    for (int w : {1023, 1024, 1025, 1026, 1027, 2051, 3000}) widths.push_back(w);
    const NeonColours capped = randomColours(5, true), open = randomColours(6, false);
    for (int w : widths) {
        Random r{uint32_t(w)};
        const std::vector<uint8_t> up = r.bytes(w), mid = r.bytes(w), down = r.bytes(w);
        const std::vector<uint8_t> pic = r.bytes(4 * std::size_t(w));
        const std::vector<uint8_t> frame = r.bytes(4 * std::size_t(w) + kCanary);
        auto run = [&](VectorPath path, int which) {
            std::vector<uint8_t> out = frame;
            switch (which) {
                case 0:
                    greyRow(pic.data(), out.data(), w, path);
                    break;
                case 1:
                    classicRow(up.data(), mid.data(), down.data(), pic.data(), out.data(), w, path);
                    break;
                case 2:
                    meanRow(up.data(), mid.data(), down.data(), out.data(), w, path);
                    break;
                case 3:
                    neonRow(up.data(), mid.data(), down.data(), capped, out.data(), w, path);
                    break;
                case 4:
                    neonRow(up.data(), mid.data(), down.data(), open, out.data(), w, path);
                    break;
            }
            return out;
        };
        for (int which = 0; which < 5; ++which) {
            const std::vector<uint8_t> want = run(VectorPath::Plain, which);
            EXPECT_TRUE(std::equal(want.end() - kCanary, want.end(), frame.end() - kCanary));
            for (VectorPath path : vectorPaths())
                ASSERT_EQ(run(path, which), want)
                    << name(path) << " loop " << which << " width " << w;
        }
    }
}

}  // namespace
