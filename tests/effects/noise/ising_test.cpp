// The spin lattice: exact frames against a direct model of the lattice generator, the fill
// and the in-place sweep, over several frames and objects; the reset request; frames with
// no interior.
#include <cmath>
#include <vector>

#include "effects/noise/IsingFilter.h"
#include "support.h"

namespace morvane {
namespace {

using namespace noise;

// The model: one generator shared by every lattice, as in the library.
struct Generator {
    uint32_t state = 1;
    uint32_t next() { return state *= 0xB5262C85u; }
};

struct LatticeModel {
    int w, h;
    std::vector<int> cells;  // empty until the first frame

    int& cell(int x, int y) { return cells[static_cast<size_t>(y) * w + x]; }

    void build(Generator& g) {
        cells.assign(static_cast<size_t>(w) * h, 1);
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) cell(x, y) = g.next() < 0x78000000u ? -1 : 1;
    }

    Frame frame(Generator& g, const Frame& src, bool fillBlack, bool reset) {
        if (reset || cells.empty()) build(g);
        for (int y = 1; y < h - 1; ++y) {
            for (int x = 1; x < w - 1; ++x) {
                const int s = cell(x, y) *
                              (cell(x - 1, y) + cell(x + 1, y) + cell(x, y - 1) + cell(x, y + 1));
                // With no temperature only a balanced neighbourhood may flip at random.
                if (s < 0) {
                    cell(x, y) = -cell(x, y);
                } else {
                    const uint32_t r = g.next();
                    if (s == 0 && r < 0x78000000u) cell(x, y) = -cell(x, y);
                }
            }
        }
        Frame out = src;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i] > 0) continue;
            for (int k = 0; k < 4; ++k) {
                if (fillBlack)
                    out[4 * i + k] = 0;
                else if (k < 3)
                    out[4 * i + k] = 255 - out[4 * i + k];
            }
        }
        return out;
    }
};

using IsingFilter = FreshState;

TEST_F(IsingFilter, FramesFollowTheModelAcrossObjects) {
    // Two objects of different sizes interleaved: the generator is one for the process.
    Generator g;
    LatticeModel ma{9, 7, {}}, mb{12, 5, {}};
    CIsingFilter a(9, 7), b(12, 5);
    for (int f = 0; f < 6; ++f) {
        const bool fillBlack = f % 3 == 2;
        const Frame sa = noiseFrame(9, 7, f), sb = noiseFrame(12, 5, 100 + f);
        EXPECT_EQ(render(a, sa, block(52, {fillBlack ? 1.0 : 0.0})),
                  ma.frame(g, sa, fillBlack, false))
            << "frame " << f;
        EXPECT_EQ(render(b, sb, block(0, {fillBlack ? 1.0 : 0.0})),
                  mb.frame(g, sb, fillBlack, false))
            << "frame " << f;
        EXPECT_EQ(std::vector<int>(a.lattice(), a.lattice() + 63), ma.cells);
    }
}

TEST_F(IsingFilter, OnlyExactlyOneRebuildsTheLattice) {
    const int w = 8, h = 6;
    const double cases[] = {1.0, 0.0, 0.999999, 1.000001, 2.0, -1.0, std::nan("")};
    for (double v : cases) {
        resetProcessStateForTests();
        Generator g;
        LatticeModel m{w, h, {}};
        CIsingFilter fx(w, h);
        for (int f = 0; f < 4; ++f) {
            const Frame src = noiseFrame(w, h, f);
            const bool reset = f > 0 && v == 1.0;
            EXPECT_EQ(render(fx, src, block(52, {0, f > 0 ? v : 0.0})),
                      m.frame(g, src, false, reset))
                << "value " << v << " frame " << f;
        }
    }
}

TEST_F(IsingFilter, ResetEveryFrameStartsOverEachTime) {
    const int w = 10, h = 6;
    const Frame src = noiseFrame(w, h, 4);
    CIsingFilter fx(w, h);
    const Frame first = render(fx, src, block(52, {0, 1.0}));
    EXPECT_NE(first, src);
    for (int f = 0; f < 3; ++f) {
        resetIsingRandomForTests();
        EXPECT_EQ(render(fx, src, block(52, {0, 1.0})), first) << "frame " << f;
    }
}

TEST_F(IsingFilter, NoInteriorMeansTheSource) {
    // Border cells are +1 and never swept; a 3x3 frame's single cell draws 0xB5262C85 first,
    // which is not below the threshold, and its all-+1 neighbourhood never lets it flip.
    const Size sizes[] = {{1, 1}, {1, 3}, {3, 1}, {2, 2}, {2, 5}, {6, 2}, {3, 3}};
    for (const Size s : sizes) {
        resetProcessStateForTests();
        CIsingFilter fx(s.w, s.h);
        for (int f = 0; f < 3; ++f) {
            const Frame src = noiseFrame(s.w, s.h, f);
            EXPECT_EQ(render(fx, src, block(52, {f % 2 == 1 ? 1.0 : 0.0, 0})), src)
                << s.w << "x" << s.h;
        }
        for (int i = 0; i < s.w * s.h; ++i) EXPECT_EQ(fx.lattice()[i], 1);
    }
}

TEST_F(IsingFilter, FirstInteriorCellOfAFreshProcessIsUp) {
    // Its draw is the generator's first, 1 x 0xB5262C85, which is not below the threshold;
    // with three +1 border neighbours it cannot flip in the first sweep.
    EXPECT_EQ(isingRandomStep(), 0xB5262C85u);
    resetIsingRandomForTests();
    CIsingFilter fx(4, 3);
    const Frame src = noiseFrame(4, 3, 1);
    const Frame out = render(fx, src, block(52, {0, 0}));
    EXPECT_EQ(fx.lattice()[4 + 1], 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[at(4, 1, 1) + k], src[at(4, 1, 1) + k]);
}

TEST_F(IsingFilter, FillBlackClearsAllFourBytesAndInvertKeepsAlpha) {
    const int w = 12, h = 10;
    const Frame src = noiseFrame(w, h, 8);
    CIsingFilter fx(w, h);
    const Frame out = render(fx, src, block(52, {1}));
    const signed char* cells = fx.lattice();
    int down = 0;
    for (int i = 0; i < w * h; ++i) {
        for (int k = 0; k < 4; ++k) {
            const int expect = cells[i] > 0 ? src[4 * i + k] : 0;
            ASSERT_EQ(out[4 * i + k], expect) << "pixel " << i;
        }
        down += cells[i] < 0;
    }
    EXPECT_GT(down, 0);
    // The switch keeps only the low byte of the whole value: 256 is off again.
    const Frame inverted = render(fx, src, block(52, {256}));
    EXPECT_EQ(fx.fillBlack(), 0);
    for (int i = 0; i < w * h; ++i) {
        const int a = inverted[4 * i + 3];
        EXPECT_EQ(a, src[4 * i + 3]);
        if (fx.lattice()[i] < 0) {
            EXPECT_EQ(inverted[4 * i], 255 - src[4 * i]);
        }
    }
}

TEST_F(IsingFilter, WritesNothingWithoutAFrameOrBlock) {
    CIsingFilter fx(6, 6);
    Frame src = noiseFrame(6, 6, 2), dst(src.size(), kUnwritten);
    fx.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_EQ(dst, Frame(src.size(), kUnwritten));
    EXPECT_EQ(fx.lattice(), nullptr);
    _tagEffectParams p = block(52, {0});
    fx.DoEffect(nullptr, dst.data(), &p);
    fx.DoEffect(src.data(), nullptr, &p);
    EXPECT_EQ(fx.lattice(), nullptr);
    // Nothing was drawn from the shared generator either.
    EXPECT_EQ(isingRandomStep(), 0xB5262C85u);
}

}  // namespace
}  // namespace morvane
