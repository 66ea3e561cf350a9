// The banded grain passes: every band count gives the bytes of one serial pass, whether
// the bands' guessed runs meet the true one at once, late or never; and the grain looks
// that use them (old movie, 1920, Siena, grey retro) against their serial formulas on frames
// large enough to be cut into bands.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/filters/pixel_chain.h"
#include "engine/filters/retro.h"
#include "support/engine_frame.h"
#include "framework/random.h"
#include "morvane/tonetables.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

// A small chain: an odd B halves the state (runs meet), an even B steps it on by 1 or 2
// (a permutation: runs never meet). The output overwrites B, so a second rendering needs
// the saved byte. Each row is readied (G turned by the row's number) just before its
// first rendering. Cell pixels go through the chain Cell at a time (the row's last
// width % Cell one at a time), by the same rule.
template <int Cell>
struct ToyStep {
    using State = uint32_t;
    static constexpr int kChains = 4;
    static constexpr int kCell = Cell;
    State cell(uint8_t* p, int x, State k, uint8_t* saved) const {
        for (int j = 0; j < Cell; ++j) k = pixel(p + 4 * j, x + j, k, saved[j]);
        return k;
    }
    State againCell(uint8_t* p, const uint8_t* saved, int x, State k) const {
        for (int j = 0; j < Cell; ++j) k = again(p + 4 * j, saved[j], x + j, k);
        return k;
    }
    void prepare(uint8_t* row, int y) const { row[1] = static_cast<uint8_t>(row[1] + y + 1); }
    static uint32_t next(uint32_t b, int x, uint32_t k) {
        return (b & 1) ? (k >> 1) : ((k + 1 + (x & 1)) & 15);
    }
    uint64_t code(State k) const { return k; }
    State again(uint8_t* p, uint8_t b, int x, State k) const {
        p[0] = static_cast<uint8_t>(b ^ (k * 17));
        return next(b, x, k);
    }
    State pixel(uint8_t* p, int x, State k, uint8_t& saved) const {
        saved = p[0];
        return again(p, saved, x, k);
    }
};

void toySerial(Frame& f, uint32_t k) {
    for (int y = 0; y < f.height(); ++y) {
        f.pixelPtr(0, y)[1] = static_cast<uint8_t>(f.pixelPtr(0, y)[1] + y + 1);
        for (int x = 0; x < f.width(); ++x) {
            uint8_t* p = f.pixelPtr(x, y);
            const uint32_t b = p[0];
            p[0] = static_cast<uint8_t>(b ^ (k * 17));
            k = ToyStep<1>::next(b, x, k);
        }
    }
}

enum class Fill { Noise, Even, Odd, EvenTop, EvenBands };

void fill(Frame& f, Fill kind, uint32_t seed) {
    f.fillPattern(seed);
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            uint8_t* p = f.pixelPtr(x, y);
            switch (kind) {
                case Fill::Noise:
                    break;
                case Fill::Even:
                    p[0] &= 0xFE;
                    break;
                case Fill::Odd:
                    p[0] |= 1;
                    break;
                // Runs cannot meet in the top half, then meet at once.
                case Fill::EvenTop:
                    p[0] = y < f.height() / 2 ? (p[0] & 0xFE) : (p[0] | 1);
                    break;
                // Every other group of three rows keeps runs apart.
                case Fill::EvenBands:
                    if ((y / 3) % 2 == 0) p[0] &= 0xFE;
                    break;
            }
        }
}

template <int Cell>
void everyBandCount() {
    using Chain = morvane::PixelChain<ToyStep<Cell>>;
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {1, 9}, {9, 1}, {3, 2}, {5, 4}, {37, 23}, {64, 3}, {17, 40}};
    const Fill fills[] = {Fill::Noise, Fill::Even, Fill::Odd, Fill::EvenTop, Fill::EvenBands};
    for (const auto& sz : sizes)
        for (Fill kind : fills)
            for (uint32_t start : {0u, 5u, 15u})
                for (int bands = 1; bands <= 5; ++bands) {
                    Frame f(sz.w, sz.h), want(sz.w, sz.h);
                    fill(f, kind, sz.w * 31 + sz.h);
                    fill(want, kind, sz.w * 31 + sz.h);
                    toySerial(want, start);
                    std::vector<uint8_t> work(Chain::workBytes(sz.w, sz.h));
                    Chain chain(ToyStep<Cell>{}, f.image()->bits, sz.w, sz.h, f.stride());
                    chain.runBands(start, work.data(), bands);
                    ASSERT_EQ(f.bytes(), want.bytes())
                        << sz.w << "x" << sz.h << " fill " << int(kind) << " start " << start
                        << " bands " << bands << " cell " << Cell;
                }
    // Without work memory the pass runs serially.
    Frame f(37, 23), want(37, 23);
    fill(f, Fill::Noise, 3);
    fill(want, Fill::Noise, 3);
    toySerial(want, 7);
    Chain(ToyStep<Cell>{}, f.image()->bits, 37, 23, f.stride()).runBands(7, nullptr, 4);
    EXPECT_EQ(f.bytes(), want.bytes());
}

TEST(GrainBands, EveryBandCountGivesTheSerialBytes) {
    everyBandCount<1>();
    everyBandCount<3>();  // cells of three: row tails of 0, 1 and 2 pixels
}

TEST(GrainBands, BandsOnlyForFramesOfManyPixels) {
    using Chain = morvane::PixelChain<ToyStep<1>>;
    EXPECT_EQ(Chain::bandsFor(333, 187), 1);
    EXPECT_EQ(Chain::bandsFor(512, 256), 2);
    EXPECT_EQ(Chain::bandsFor(1920, 1080), 4);
    EXPECT_EQ(Chain::bandsFor(1 << 20, 3), 3);  // never more bands than rows
}

// ---- The looks --------------------------------------------------------------------------

// The serial formulas of the grain looks, on a frame that already has its dust.
void serial1920(Frame& f, uint32_t k) {
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            uint8_t* p = f.pixelPtr(x, y);
            const int n = rand_byte[k & 1023] >> 3;
            const int g = (((p[0] + 2 * p[1] + p[2]) >> 2) * (n + 192)) >> 8;
            p[0] = p[1] = p[2] = uint8_t(g);
            k = (k + uint32_t(n + 192 + g)) & 0xFFFF;
        }
}

void serialSiena(Frame& f, uint32_t k) {
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            uint8_t* p = f.pixelPtr(x, y);
            p[0] = uint8_t(g_TuneMap_OldSienaBlue[p[0]]);
            p[1] = uint8_t(g_TuneMap_OldSienaGreen[p[1]]);
            p[2] = uint8_t((g_TuneMap_Old7OSRed[p[2]] * rand_byte[k & 1023]) >> 8);
            k = (uint32_t(p[0] + p[1] + p[2]) + k) & 0xFFFF;
        }
}

void serialGreyRetro(Frame& f, uint32_t k, uint32_t s) {
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            uint8_t* p = f.pixelPtr(x, y);
            const uint32_t a = uint32_t((p[2] + p[0]) >> 1);
            const uint32_t n = uint32_t(rand_byte[(a * k + s) & 1023] >> 3);
            s = n + 192;
            p[0] = p[1] = p[2] = uint8_t((a * s) >> 8);
            k = (k + n + 192 + uint32_t(x)) & 0xFFFF;
        }
}

void serialOldMovie(Frame& f, int k, const int* fl) {
    auto clip = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    const int w = f.width();
    for (int y = 0; y < f.height(); ++y) {
        int x = 0;
        for (; x + 4 <= w; x += 4) {
            int sumR = 0;
            for (int j = 0; j < 4; ++j) {
                uint8_t* q = f.pixelPtr(x + j, y);
                const int a = (q[2] + q[0]) >> 1;
                q[0] = q[1] = clip(g_FuncMap_Levels_0_255_1_50_240[a & 248] + fl[k + j]);
                q[2] = clip(g_FuncMap_Levels_0_255_1_120_250[a] + fl[k + j]);
                sumR += q[2];
            }
            k = (k + sumR + 4) & 63;
        }
        for (; x < w; ++x) {
            uint8_t* p = f.pixelPtr(x, y);
            const int a = (p[2] + p[0]) >> 1;
            p[0] = p[1] = clip(g_FuncMap_Levels_0_255_1_50_240[a & 248] + fl[k]);
            p[2] = clip(g_FuncMap_Levels_0_255_1_120_250[a] + fl[k]);
            k = (k + p[2] + 1) & 63;
        }
    }
}

// What the look does to f under the generator seeded with seed, by the serial formulas.
void expected(int id, Frame& f, uint32_t seed) {
    morvane::seedRandom(seed);
    if (id == 44) {
        const int k = morvane::nextRandom() & 63;
        int fl[68];
        for (int& v : fl) v = (morvane::nextRandom() & 31) - 16;
        const int dust = morvane::nextRandom() % 30, scratches = morvane::nextRandom() % 5;
        ASSERT_EQ(DoAndNoise(f.image(), dust, scratches), 0);
        serialOldMovie(f, k, fl);
        return;
    }
    if (id == 54) {
        const uint32_t k = uint32_t(morvane::nextRandom() & 0xFFFF);
        const uint32_t s = uint32_t(morvane::nextRandom());
        serialGreyRetro(f, k, s);
        return;
    }
    const uint32_t k = uint32_t(morvane::nextRandom() & 255);
    const int dust = morvane::nextRandom() % 30, scratches = morvane::nextRandom() % 5;
    ASSERT_EQ(DoAndNoise(f.image(), dust, scratches), 0);
    if (id == 46) serial1920(f, k);
    if (id == 48) serialSiena(f, k);
}

enum class Picture { Noise, Smooth, Flat };

// Noise, a smooth picture of gradients and soft discs, or one flat colour.
void paint(Frame& f, Picture kind) {
    if (kind == Picture::Noise) {
        f.fillPattern(77);
        return;
    }
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            Px p{90, 140, 200, 255};
            if (kind == Picture::Smooth) {
                const int dx = x - f.width() / 3, dy = y - f.height() / 2;
                const int disc = dx * dx + dy * dy < 60 * 60 ? 60 : 0;
                p = {uint8_t(x * 255 / f.width()), uint8_t((y * 200 / f.height() + disc) & 255),
                     uint8_t(((x + y) / 3 + disc) & 255), uint8_t(x & 255)};
            }
            f.set(x, y, p);
        }
}

TEST(GrainLooks, BandedFramesMatchTheSerialFormulas) {
    // 642 x 411: four bands of rows, with padded rows.
    for (int id : {44, 46, 48, 54})
        for (Picture kind : {Picture::Noise, Picture::Smooth, Picture::Flat})
            for (uint32_t seed : {3u, 40u}) {
                morvane::resetEngineTablesForTests();
                Frame f(642, 411), want(642, 411);
                paint(f, kind);
                paint(want, kind);
                expected(id, want, seed);
                Instance inst(id);
                ASSERT_EQ(inst.status(), 0);
                morvane::seedRandom(seed);
                ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
                ASSERT_EQ(f.bytes(), want.bytes())
                    << id << " picture " << int(kind) << " seed " << seed;
            }
}

TEST(GrainLooks, OneInstanceOverFramesOfChangingSize) {
    // The work memory grows with the frame and is reused; each frame is as from a fresh
    // instance.
    for (int id : {44, 46, 48, 54}) {
        morvane::resetEngineTablesForTests();
        Instance kept(id);
        const struct {
            int w, h;
        } sizes[] = {{400, 400}, {700, 380}, {300, 500}, {41, 7}, {700, 380}};
        uint32_t seed = 11;
        for (const auto& sz : sizes) {
            Frame a(sz.w, sz.h), b(sz.w, sz.h);
            paint(a, Picture::Smooth);
            paint(b, Picture::Smooth);
            morvane::seedRandom(++seed);
            ASSERT_EQ(ExcuteAmEffect(kept.get(), a.image(), nullptr), 0);
            Instance fresh(id);
            morvane::seedRandom(seed);
            ASSERT_EQ(ExcuteAmEffect(fresh.get(), b.image(), nullptr), 0);
            ASSERT_EQ(a.bytes(), b.bytes()) << id << " " << sz.w << "x" << sz.h;
        }
    }
}

}  // namespace
