// Neighbourhood looks against plain references of their formulas, on odd frame sizes with
// padded rows and canaries, and on the flat areas, steps and spikes whose values are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "plugin/reset.h"
#include "warp_test.h"

using namespace warptest;

namespace {

int clamp255(int v) { return std::min(std::max(v, 0), 255); }

// Sum over the 3 x 3 window of weight(dx, dy) * value(x + dx, y + dy).
int window(const Pixels& p, int x, int y, int c, const std::function<int(int, int)>& weight) {
    int s = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) s += weight(dx, dy) * p.get(x + dx, y + dy, c);
    return s;
}
int windowMax(const Pixels& p, int x, int y, int c) {
    int m = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            m = std::max(m, static_cast<int>(p.get(x + dx, y + dy, c)));
    return m;
}
int sobelXWeight(int dx, int dy) { return dx * (dy == 0 ? 2 : 1); }
int sobelYWeight(int dx, int dy) { return dy * (dx == 0 ? 2 : 1); }

Pixels greyOf(const Pixels& in) {
    Pixels g = in;
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x)
            g.put(x, y, 0, (in.get(x, y, 0) + 2 * in.get(x, y, 1) + in.get(x, y, 2)) >> 2);
    return g;
}

// B, G, R of every interior pixel from f(x, y, channel).
Pixels mapInterior(const Pixels& in, const std::function<int(int, int, int)>& f) {
    Pixels out = in;
    for (int y = 1; y + 1 < in.h; ++y)
        for (int x = 1; x + 1 < in.w; ++x)
            for (int c = 0; c < 3; ++c) out.put(x, y, c, f(x, y, c));
    return out;
}

void blackenBorder(Pixels& p, bool rows) {
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const bool edgeRow = y == 0 || y == p.h - 1;
            const bool edgeCol = x == 0 || x == p.w - 1;
            const bool black = rows ? edgeRow || edgeCol : !edgeRow && edgeCol;
            if (black)
                for (int c = 0; c < 3; ++c) p.put(x, y, c, 0);
        }
}

Pixels sharpenRef(const Pixels& in, int) {
    return mapInterior(in, [&](int x, int y, int c) {
        return clamp255(
            window(in, x, y, c, [](int dx, int dy) { return dx == 0 && dy == 0 ? 9 : -1; }));
    });
}

Pixels blurRef(const Pixels& in, int) {
    return mapInterior(in, [&](int x, int y, int c) {
        return window(in, x, y, c,
                      [](int dx, int dy) { return (2 - std::abs(dx)) * (2 - std::abs(dy)); }) >>
               4;
    });
}

Pixels sketchRef(const Pixels& in, int p) {
    const Pixels g = greyOf(in);
    return mapInterior(in, [&](int x, int y, int) {
        const int gx = std::min(std::abs(window(g, x, y, 0, sobelXWeight)), 255);
        const int gy = std::min(std::abs(window(g, x, y, 0, sobelYWeight)), 255);
        return 255 - ((std::min(gx + gy, 255) + p) >> 1);
    });
}

Pixels neonRef(const Pixels& in, int p) {
    Pixels out = mapInterior(in, [&](int x, int y, int c) {
        const int gx = std::min(std::max(window(in, x, y, c, sobelXWeight), 0), 767);
        const int gy = std::min(std::max(window(in, x, y, c, sobelYWeight), 0), 767);
        const int v = std::min(std::min(gx, 255) + std::min(gy, 255), 255);
        return v <= p ? p : v;
    });
    blackenBorder(out, true);
    return out;
}

Pixels sketchBRef(const Pixels& in, int) {
    const Pixels g = greyOf(in);
    return mapInterior(in, [&](int x, int y, int) {
        const int m = windowMax(g, x, y, 0);
        return m == 0 ? 255 : std::min((g.get(x, y, 0) * ((1 << 24) / m)) >> 16, 255);
    });
}

Pixels neonBRef(const Pixels& in, int) {
    Pixels out = mapInterior(in, [&](int x, int y, int c) {
        const int m = windowMax(in, x, y, c);
        const int r = m == 0 ? 0 : (1 << 24) / (m + 8);
        return std::min((in.get(x, y, c) * r) >> 16, 255);
    });
    blackenBorder(out, true);
    return out;
}

Pixels pencilRef(const Pixels& in, int) {
    Pixels out = mapInterior(in, [&](int x, int y, int c) {
        const int v = in.get(x, y, c);
        int top = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0)
                    top = std::max(top, static_cast<int>(in.get(x + dx, y + dy, c)));
        const int d = std::max(0, top - v);
        // The root index 16 (v = 255) is the first entry of the next row of 16.
        const int flat = d * 16 + static_cast<int>(std::sqrt(v + 1.0));
        const int row = flat / 16, k = flat % 16;
        const int lighten = (3584 * (k + 1) / (row + 2 + 2 * k)) / 10;
        return v + ((lighten * (255 - v)) >> 8);
    });
    blackenBorder(out, false);
    return out;
}

struct Look {
    int id;
    Pixels (*ref)(const Pixels&, int);
    bool usesStrength;
};
const Look kLooks[] = {
    {1026, sharpenRef, false}, {1027, blurRef, false},    {1028, sketchRef, true},
    {1029, neonRef, true},     {1038, sketchBRef, false}, {1039, neonBRef, false},
    {1040, pencilRef, false},
};

class WarpLooks : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
};

TEST_F(WarpLooks, MatchTheirReferencesOnPatterns) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1, 1}, {2, 5}, {3, 3}, {8, 1}, {5, 4}, {17, 9}, {31, 20}};
    for (const Look& look : kLooks)
        for (const Size s : sizes)
            for (int p : {0, 37, 100}) {
                if (!look.usesStrength && p != 0) continue;
                Instance inst(look.id);
                inst->param1 = p;
                // Two frames: the second runs on the cached table. Rows padded by a
                // multiple of 4 bytes and by an odd amount: rows step by the byte stride.
                for (uint32_t seed : {11u, 12u}) {
                    Frame f(s.w, s.h, seed == 11u ? 20 : 6);
                    f.fillPattern(seed);
                    const Pixels expected = look.ref(pixelsOf(f), p);
                    ASSERT_EQ(run(inst, f), 0);
                    EXPECT_TRUE(pixelsOf(f) == expected)
                        << look.id << " at " << s.w << "x" << s.h << " strength " << p;
                    EXPECT_TRUE(f.outsideIntact()) << look.id;
                }
            }
}

// Strong edges: full 0 | 255 steps give the largest gradients (+-1020) and neighbourhoods
// of 0 and 255 every branch of the tables.
TEST_F(WarpLooks, MatchTheirReferencesOnHardEdges) {
    for (const Look& look : kLooks)
        for (int p : {0, 100}) {
            Instance inst(look.id);
            inst->param1 = p;
            Frame f(12, 10);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 12; ++x) {
                    const uint8_t v = ((x / 3 + y / 4) & 1) ? 255 : 0;
                    f.set(x, y, {v, static_cast<uint8_t>(255 - v), v, 77});
                }
            const Pixels expected = look.ref(pixelsOf(f), p);
            ASSERT_EQ(run(inst, f), 0);
            EXPECT_TRUE(pixelsOf(f) == expected) << look.id << " strength " << p;
        }
}

// Known values on a flat area of value c: {id, strength, c, interior value}.
TEST_F(WarpLooks, FlatAreasGiveTheirKnownValues) {
    struct Case {
        int id, p, c, expected;
    };
    const Case cases[] = {
        {1026, 0, 90, 90},
        {1027, 0, 90, 90},
        {1028, 0, 90, 255},
        {1028, 100, 90, 205},
        {1028, 37, 0, 237},
        {1029, 0, 90, 0},
        {1029, 60, 90, 60},
        {1029, 100, 255, 100},
        {1038, 0, 90, 255},
        {1038, 0, 0, 255},
        {1039, 0, 255, 248},
        {1039, 0, 0, 0},
        {1039, 0, 100, (100 * ((1 << 24) / 108)) >> 16},
        {1040, 0, 0, 178},
        {1040, 0, 100, 100 + ((179 * 155) >> 8)},
        {1040, 0, 255, 255},
    };
    for (const Case& c : cases) {
        Instance inst(c.id);
        inst->param1 = c.p;
        Frame f(6, 5);
        const uint8_t v = static_cast<uint8_t>(c.c);
        f.fill({v, v, v, 200});
        ASSERT_EQ(run(inst, f), 0);
        for (int y = 1; y < 4; ++y)
            for (int x = 1; x < 5; ++x) {
                const uint8_t e = static_cast<uint8_t>(c.expected);
                ASSERT_EQ(f.at(x, y), (Px{e, e, e, 200}))
                    << c.id << " c " << c.c << " at " << x << "," << y;
            }
    }
}

TEST_F(WarpLooks, SharpenSaturatesAndBlurSpreadsASpike) {
    Instance sharpen(1026);
    Frame f(5, 5);
    f.fill({100, 100, 100, 255});
    f.set(2, 2, {200, 200, 200, 255});
    ASSERT_EQ(run(sharpen, f), 0);
    EXPECT_EQ(f.at(2, 2), (Px{255, 255, 255, 255}));
    EXPECT_EQ(f.at(1, 1), (Px{0, 0, 0, 255}));  // 900 - 900
    EXPECT_EQ(f.at(0, 0), (Px{100, 100, 100, 255}));

    Instance blur(1027);
    Frame g(5, 5);
    g.fill({0, 0, 0, 9});
    g.set(2, 2, {160, 80, 16, 9});
    ASSERT_EQ(run(blur, g), 0);
    EXPECT_EQ(g.at(2, 2), (Px{40, 20, 4, 9}));
    EXPECT_EQ(g.at(2, 1), (Px{20, 10, 2, 9}));
    EXPECT_EQ(g.at(1, 1), (Px{10, 5, 1, 9}));
}

// The edge value of a full step is 255 whatever the gradient past the table's range.
TEST_F(WarpLooks, SketchOfAFullStepIsClampedToTheEdgeMaximum) {
    for (int p : {0, 100}) {
        Instance inst(1028);
        inst->param1 = p;
        Frame f(6, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const uint8_t v = x < 3 ? 0 : 255;
                f.set(x, y, {v, v, v, 255});
            }
        ASSERT_EQ(run(inst, f), 0);
        const uint8_t e = static_cast<uint8_t>(255 - ((255 + p) >> 1));
        EXPECT_EQ(f.at(2, 1), (Px{e, e, e, 255})) << p;
        EXPECT_EQ(f.at(3, 2), (Px{e, e, e, 255})) << p;
    }
}

// The tables are the instance's own and are rebuilt when change bit 1 asks for it.
TEST_F(WarpLooks, TablesAreRebuiltOnChangeBitOne) {
    Instance inst(1038);
    Frame f(5, 5);
    f.fill({90, 90, 90, 1});
    ASSERT_EQ(run(inst, f), 0);
    EXPECT_EQ(inst->changeBits & 1, 0);
    // A spoiled table is used while the bit is clear ...
    auto* r = static_cast<int32_t*>(inst->memBuf.pointer);
    r[90] = 0;
    f.fill({90, 90, 90, 1});
    ASSERT_EQ(run(inst, f), 0);
    EXPECT_EQ(f.at(2, 2), (Px{0, 0, 0, 1}));
    // ... and rebuilt once it is set.
    inst->changeBits |= 1;
    f.fill({90, 90, 90, 1});
    ASSERT_EQ(run(inst, f), 0);
    EXPECT_EQ(f.at(2, 2), (Px{255, 255, 255, 1}));
    EXPECT_EQ(inst->changeBits & 1, 0);
    EXPECT_EQ(r[90], (1 << 24) / 90);

    // The other table routines consume bit 1 alone.
    for (int id : {1028, 1029, 1039, 1040}) {
        Instance other(id);
        other->changeBits = 1 | 2 | 4 | 8 | 32;
        Frame g(4, 4);
        g.fillPattern(2);
        ASSERT_EQ(run(other, g), 0);
        EXPECT_EQ(other->changeBits, 2 | 4 | 8 | 32) << id;
    }
    Instance pencil(1040);
    Frame g(4, 4);
    ASSERT_EQ(run(pencil, g), 0);
    const auto* t = static_cast<const uint8_t*>(pencil->memBuf.pointer);
    EXPECT_EQ(t[0], 1);
    EXPECT_EQ(t[255], 16);
    EXPECT_EQ(t[256], 179);  // L[0][0]
    EXPECT_EQ(t[256 + 255 * 16 + 15], (3584 * 16 / (255 + 2 + 30)) / 10);
}

// The pair tables of 1038..1040 are kept across frames and follow the tables they are
// built from: one instance over frames between which its table is spoiled (change bit 1
// clear), param1 is changed, and the table is rebuilt (bit 1 set) gives, frame by frame,
// what a fresh instance in the same state gives without a pair table (its temp buffer
// could not be had, so it works through its table directly).
TEST_F(WarpLooks, PairTablesFollowTheTablesTheyAreBuiltFrom) {
    // Every reciprocal halved; every lightening entry replaced by 255 - entry (the root
    // table, which indexes the lightening rows, is left).
    auto spoil = [](AME_INST* inst, int id) {
        if (id == 1040) {
            auto* t = static_cast<uint8_t*>(inst->memBuf.pointer);
            for (int k = 256; k < 256 + 256 * 16; ++k) t[k] = static_cast<uint8_t>(255 - t[k]);
        } else {
            auto* r = static_cast<int32_t*>(inst->memBuf.pointer);
            for (int i = 0; i < 256; ++i) r[i] /= 2;
        }
    };
    for (int id : {1038, 1039, 1040}) {
        Instance kept(id);
        bool spoiled = false;
        for (int step = 0; step < 5; ++step) {
            if (step == 1 || step == 4) {
                spoil(kept.get(), id);
                spoiled = true;
            }
            if (step == 2) kept->param1 = 7;
            if (step == 3) {
                kept->changeBits |= 1;
                spoiled = false;
            }
            Frame f(13, 9);
            f.fillPattern(uint32_t(id + step));
            Frame want = f;
            Instance fresh(id);
            {
                Frame first(13, 9);
                ASSERT_EQ(run(fresh, first), 0);
            }
            FreeABuffer(&fresh->tempBuf);
            fresh->param1 = kept->param1;
            if (spoiled) spoil(fresh.get(), id);
            morvane::failEngineAllocationsForTests(1);
            ASSERT_EQ(run(fresh, want), 0);
            morvane::failEngineAllocationsForTests(0);
            ASSERT_EQ(fresh->tempBuf.pointer, nullptr);
            ASSERT_EQ(run(kept, f), 0);
            EXPECT_EQ(f.bytes(), want.bytes()) << id << " step " << step;
        }
    }
    // One instance through two routines: Neon B called directly on an instance of Sketch B
    // reads Sketch B's table (bit 1 is clear) but must not take its pair table. The two
    // differ where a window's maximum is 0: the frame's blue is 0 throughout.
    auto neonB = [](Instance& inst, Frame& frame) {
        std::memcpy(inst->imgBuf.pointer, frame.image()->bits, frame.image()->dataSize);
        return DoWarpNeon_B(frame.image(), inst.get());
    };
    Instance shared(1038), plain(1038);
    Frame first(13, 9), again(13, 9);
    first.fillPattern(5);
    again.fillPattern(5);
    ASSERT_EQ(run(shared, first), 0);
    ASSERT_EQ(run(plain, again), 0);
    Frame f(13, 9);
    f.fillPattern(6);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x) {
            Px p = f.at(x, y);
            p.b = 0;
            f.set(x, y, p);
        }
    Frame want = f;
    ASSERT_EQ(neonB(shared, f), 0);
    FreeABuffer(&plain->tempBuf);
    morvane::failEngineAllocationsForTests(1);
    ASSERT_EQ(neonB(plain, want), 0);
    morvane::failEngineAllocationsForTests(0);
    EXPECT_EQ(f.bytes(), want.bytes());
}

}  // namespace
