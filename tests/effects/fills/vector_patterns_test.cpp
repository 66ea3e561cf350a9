// The patterns as the fills run them (vector loops, working memory kept from call to call)
// against the reference written one pixel at a time: the same bytes on every size and level,
// nothing written past the buffer, on each vector path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "effects/fills/BackGroundEffect.h"
#include "plugin/reset.h"
#include "effects/fills/patterns_reference.h"
#include "framework/vector_path.h"

namespace {

using morvane::BackGroundEffect;
using morvane::PatternWork;
namespace ref = patterns_reference;

constexpr size_t kCanary = 64;

// A w x h buffer of varied bytes (alpha too), followed by canary bytes.
std::vector<uint8_t> buffer(int w, int h, uint32_t seed) {
    std::vector<uint8_t> px(size_t(w) * h * 4 + kCanary);
    uint32_t s = seed * 2654435761u + 11;
    for (size_t i = 0; i < px.size(); ++i) {
        s = s * 1664525u + 1013904223u;
        px[i] = i >= px.size() - kCanary ? uint8_t(0xA5 ^ i) : uint8_t(s >> 24);
    }
    // Runs of one colour, as an enlarged picture has, beside the noise.
    for (size_t i = 0; i + 4 <= size_t(w) * h * 4 / 2; i += 4)
        std::memset(&px[i], px[i & ~size_t(63)], 3);
    return px;
}

struct Pattern {
    const char* name;
    std::function<void(uint8_t*, int, int, float, PatternWork*)> fast;
    std::function<void(uint8_t*, int, int, float)> reference;
};

const std::vector<Pattern>& patterns() {
    static const std::vector<Pattern> all = {
        {"threeD",
         [](uint8_t* b, int w, int h, float l, PatternWork* k) {
             BackGroundEffect::threeD(b, w, h, l, k);
         },
         ref::threeD},
        {"wave",
         [](uint8_t* b, int w, int h, float l, PatternWork* k) {
             BackGroundEffect::wave(b, w, h, w / 2, h / 2, l, k);
         },
         [](uint8_t* b, int w, int h, float l) { ref::wave(b, w, h, w / 2, h / 2, l); }},
        // Off the centre, with the same working memory: the rings are made again.
        {"wave off centre",
         [](uint8_t* b, int w, int h, float l, PatternWork* k) {
             BackGroundEffect::wave(b, w, h, w / 3, h - 1, l, k);
             BackGroundEffect::wave(b, w, h, -w, 2 * h, l, k);
         },
         [](uint8_t* b, int w, int h, float l) {
             ref::wave(b, w, h, w / 3, h - 1, l);
             ref::wave(b, w, h, -w, 2 * h, l);
         }},
        {"diamondWave",
         [](uint8_t* b, int w, int h, float l, PatternWork* k) {
             BackGroundEffect::diamondWave(b, w, h, w / 2, h / 2, l, k);
         },
         [](uint8_t* b, int w, int h, float l) { ref::diamondWave(b, w, h, w / 2, h / 2, l); }},
        // Rings then diamonds on one working memory: the shape is part of what the table is for.
        {"wave then diamondWave",
         [](uint8_t* b, int w, int h, float l, PatternWork* k) {
             BackGroundEffect::wave(b, w, h, w / 2, h / 2, l, k);
             BackGroundEffect::diamondWave(b, w, h, w / 2, h / 2, l, k);
         },
         [](uint8_t* b, int w, int h, float l) {
             ref::wave(b, w, h, w / 2, h / 2, l);
             ref::diamondWave(b, w, h, w / 2, h / 2, l);
         }},
        {"mosic",
         [](uint8_t* b, int w, int h, float l, PatternWork*) {
             BackGroundEffect::mosic(b, w, h, l);
         },
         ref::mosic},
        {"blackNet",
         [](uint8_t* b, int w, int h, float l, PatternWork*) {
             BackGroundEffect::blackNet(b, w, h, l);
         },
         ref::blackNet},
        {"perspect",
         [](uint8_t* b, int w, int h, float l, PatternWork* k) {
             BackGroundEffect::perspect(b, w, h, l, k);
         },
         ref::perspect},
        {"hola",
         [](uint8_t* b, int w, int h, float l, PatternWork*) {
             BackGroundEffect::hola(b, w, h, l);
         },
         ref::hola},
        {"brick",
         [](uint8_t* b, int w, int h, float l, PatternWork*) {
             BackGroundEffect::brick(b, w, h, l);
         },
         ref::brick},
        {"oyster",
         [](uint8_t* b, int w, int h, float l, PatternWork*) {
             BackGroundEffect::oyster(b, w, h, l);
         },
         ref::oyster},
        {"diamondBlur",
         [](uint8_t* b, int w, int h, float l, PatternWork*) {
             BackGroundEffect::diamondBlur(b, w, h, l);
         },
         ref::diamondBlur},
        {"frosted",
         [](uint8_t* b, int w, int h, float l, PatternWork* k) {
             BackGroundEffect::frosted(b, w, h, l, k);
         },
         ref::frosted},
        {"noise",
         [](uint8_t* b, int w, int h, float l, PatternWork* k) {
             BackGroundEffect::noise(b, w, h, l, k);
         },
         ref::noise},
        {"gaussianBar",
         [](uint8_t* b, int w, int h, float l, PatternWork* k) {
             BackGroundEffect::gaussianBar(b, w, h, l, k);
         },
         [](uint8_t* b, int w, int h, float l) { ref::gaussianBar(b, w, h, l); }},
        {"gaussianBar over a sharp copy",
         [](uint8_t* b, int w, int h, float l, PatternWork*) {
             std::vector<uint8_t> sharp = buffer(w, h, 99);
             BackGroundEffect::gaussianBar(b, sharp.data(), w, h, l);
         },
         [](uint8_t* b, int w, int h, float l) {
             std::vector<uint8_t> sharp = buffer(w, h, 99);
             ref::gaussianBar(b, sharp.data(), w, h, l);
         }},
        {"rippleH",
         [](uint8_t* b, int w, int h, float l, PatternWork* k) {
             BackGroundEffect::rippleH(b, w, h, l, k);
         },
         ref::rippleH},
        {"rippleV",
         [](uint8_t* b, int w, int h, float l, PatternWork* k) {
             BackGroundEffect::rippleV(b, w, h, l, k);
         },
         ref::rippleV},
        {"gray",
         [](uint8_t* b, int w, int h, float l, PatternWork*) {
             BackGroundEffect::gray(b, w, h, l);
         },
         ref::gray},
    };
    return all;
}

std::vector<morvane::VectorPath> paths() {
    std::vector<morvane::VectorPath> p = {morvane::VectorPath::Sse2};
    if (morvane::vectorPathAvailable(morvane::VectorPath::Avx2))
        p.push_back(morvane::VectorPath::Avx2);
    return p;
}

// Each pattern keeps one working memory over every size and level, as a fill keeps its own
// while the host changes the size (a new object) or the level; tables made for one size or
// centre must not leak into the next.
TEST(PatternsAgainstReference, EverySizeAndLevel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int sizes[][2] = {{1, 1},   {2, 3},   {3, 2},     {7, 5},   {9, 9},
                            {16, 9},  {33, 17}, {17, 33},   {67, 37}, {160, 90},
                            {8, 200}, {200, 8}, {333, 187}, {67, 37}};
    const float levels[] = {0.0f,  0.04f, 0.33f, 0.5f, 0.6f, 1.0f,
                            -0.5f, 2.5f,  40.0f, nan,  1e9f, -1e9f};
    for (morvane::VectorPath path : paths()) {
        morvane::pinVectorPathForTests(path);
        for (const Pattern& p : patterns()) {
            morvane::resetBackgroundRandomForTests();
            ref::restartDraws();
            PatternWork work;
            uint32_t seed = 1;
            for (const auto& s : sizes) {
                for (float level : levels) {
                    std::vector<uint8_t> fast = buffer(s[0], s[1], seed++), slow = fast;
                    p.fast(fast.data(), s[0], s[1], level, &work);
                    p.reference(slow.data(), s[0], s[1], level);
                    ASSERT_EQ(fast, slow) << p.name << " at " << s[0] << "x" << s[1] << " level "
                                          << level << " path " << int(path);
                }
            }
        }
    }
    morvane::unpinVectorPathForTests();
}

// At a size of the kind the fills run, every pattern at its fill's default level.
TEST(PatternsAgainstReference, LargeFrame) {
    for (morvane::VectorPath path : paths()) {
        morvane::pinVectorPathForTests(path);
        for (const Pattern& p : patterns()) {
            morvane::resetBackgroundRandomForTests();
            ref::restartDraws();
            PatternWork work;
            for (float level : {0.5f, 1.0f}) {
                std::vector<uint8_t> fast = buffer(641, 361, 7), slow = fast;
                p.fast(fast.data(), 641, 361, level, &work);
                p.reference(slow.data(), 641, 361, level);
                ASSERT_EQ(fast, slow) << p.name << " level " << level << " path " << int(path);
            }
        }
    }
    morvane::unpinVectorPathForTests();
}

}  // namespace
