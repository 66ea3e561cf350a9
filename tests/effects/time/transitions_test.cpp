// Split-screen transitions: move phases and strip sizes, the tinted fade-ins, their
// handling of clip lengths and frame indexes outside the clip, and the frame-less DoEffect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/time/SplitMoveFilter.h"
#include "effects/time/SplitTransition.h"
#include "effects/time/ThreeSplitMoveFilterTop2Bottom.h"
#include "effects/time/TwoSplitLeftFadeInFilter.h"
#include "effects/time/TwoSplitMoveFilter.h"
#include "effects/time/TwoSplitRightFadeInFilter.h"
#include "plugin/factory.h"

namespace morvane {
namespace {

using Frame = std::vector<unsigned char>;
constexpr size_t kCanary = 64;  // bytes past the frame that must stay untouched

enum Kind { Split3 = 366, Split2 = 367, Stack3 = 368, FadeLeft = 369, FadeRight = 370 };

std::unique_ptr<CTimeRelateFilter> make(int id, int w, int h) {
    void* raw = nullptr;
    const auto groups = factoryGroups();
    EXPECT_EQ(createEffect(groups.data(), groups.size(), id, w, h, &raw), 0u);
    return std::unique_ptr<CTimeRelateFilter>(static_cast<CTimeRelateFilter*>(raw));
}

Frame pattern(int w, int h, uint32_t seed = 1) {
    Frame f(static_cast<size_t>(w) * h * 4);
    uint32_t x = seed * 2654435761u + 12345u;
    for (auto& b : f) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 23);
    }
    return f;
}

// Runs one frame into a canary-guarded destination and returns the frame part.
Frame render(CTimeRelateFilter& fx, const Frame& src, long f, long n) {
    Frame dst(src.size() + kCanary, 0xA5);
    Frame in = src;
    fx.DoEffectEx(in.data(), dst.data(), nullptr, f, n, 0.0);
    EXPECT_EQ(in, src) << "the source is only read";
    for (size_t i = src.size(); i < dst.size(); ++i) {
        EXPECT_EQ(dst[i], 0xA5) << "write past the frame at byte " << i;
        if (dst[i] != 0xA5) break;
    }
    dst.resize(src.size());
    return dst;
}

// The move transitions as plainly written: copy the source, then paint each copy of the
// centre strip of `size` at its place.
Frame referenceMove(int kind, const Frame& src, int w, int h, int size, bool shrinking) {
    Frame out = src;
    if (size <= 0) return out;
    const int copies = (kind == Split2) ? 2 : 3;
    for (int k = 0; k < copies; ++k) {
        if (kind == Stack3) {
            const int first = shrinking ? k * size : h - (k + 1) * size;
            for (int r = 0; r < size; ++r) {
                std::memcpy(&out[(size_t(first + r) * w) * 4],
                            &src[(size_t((h - size) / 2 + r) * w) * 4], size_t(w) * 4);
            }
        } else {
            const int first = shrinking ? w - (k + 1) * size : k * size;
            for (int y = 0; y < h; ++y) {
                for (int c = 0; c < size; ++c) {
                    std::memcpy(&out[(size_t(y) * w + first + c) * 4],
                                &src[(size_t(y) * w + (w - size) / 2 + c) * 4], 4);
                }
            }
        }
    }
    return out;
}

// Strip size of a move at frame f of n, computed as each class states it.
struct Strip {
    int size;
    bool shrinking;
};
Strip referenceStrip(int kind, int w, int h, int f, int n) {
    const int s = n < 100 ? 12 : 25;
    if (n < 4 * s || f < s || f >= n - s) return {0, false};
    const float extent = static_cast<float>(kind == Stack3 ? h : w);
    const int whole = kind == Stack3 ? h : w;
    auto part = [&](float share) {
        const float v = (kind == Split2) ? extent * share * 0.5f : extent * share / 3.0f;
        return static_cast<int>(v) / 2 * 2;
    };
    if (f < 2 * s) return {part(static_cast<float>(double(f - s) / s)), false};
    if (f < n - 2 * s) return {2 * ((whole / (kind == Split2 ? 2 : 3)) / 2), false};
    const float p = static_cast<float>(double(f + 2 * s - n) / s);
    return {part(1.0f - p), true};
}

// The fade-ins as plainly written: copy, tint both halves, fade one half, paint the divider.
Frame referenceFade(bool right, const Frame& src, int w, int h, int f, int n) {
    Frame out = src;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &out[(size_t(y) * w + x) * 4];
            if (x < w / 2) {
                p[2] = static_cast<unsigned char>(std::min(p[2] + 20, 255));
            } else {
                p[1] = static_cast<unsigned char>(std::min(p[1] + 20, 255));
            }
            p[3] = 255;
        }
    }
    const double t = double(f) / std::min(n, 50);
    if (t <= 1.0 && w >= 2) {
        const int first = right ? w / 2 : 0;
        const int tinted = right ? 1 : 2;
        for (int y = 0; y < h; ++y) {
            for (int x = first; x < first + w / 2; ++x) {
                const unsigned char* s = &src[(size_t(y) * w + x) * 4];
                unsigned char* p = &out[(size_t(y) * w + x) * 4];
                for (int c = 0; c < 3; ++c) {
                    p[c] = static_cast<unsigned char>(
                        c == tinted ? int(std::min(s[c] * t + 20, 255.0)) : int(s[c] * t));
                }
                p[3] = 255;
            }
        }
    }
    const int d = int(w * 5.0 / 640.0);
    for (int y = 0; y < h; ++y) {
        for (int x = (w - d) / 2; x < (w + d) / 2; ++x) {
            unsigned char* p = &out[(size_t(y) * w + x) * 4];
            p[0] = p[1] = p[2] = 0;
            p[3] = 255;
        }
    }
    return out;
}

TEST(SplitMove, PhasesFollowTheClipLength) {
    struct Case {
        int n, f;
        MovePhase::Kind kind;
        float progress;
    };
    const Case cases[] = {
        // 47 frames: too short to animate.
        {47, 0, MovePhase::Source, 0},
        {47, 12, MovePhase::Source, 0},
        {47, 23, MovePhase::Source, 0},
        {47, 30, MovePhase::Source, 0},
        // 48 frames: growing 12..23, no holding frame, shrinking 24..35, source from 36.
        {48, 11, MovePhase::Source, 0},
        {48, 12, MovePhase::Growing, 0.0f},
        {48, 18, MovePhase::Growing, 0.5f},
        {48, 23, MovePhase::Growing, float(11.0 / 12)},
        {48, 24, MovePhase::Shrinking, 0.0f},
        {48, 35, MovePhase::Shrinking, float(11.0 / 12)},
        {48, 36, MovePhase::Source, 0},
        {48, 47, MovePhase::Source, 0},
        // 99 frames keep the 12-frame step and hold at 24..74.
        {99, 24, MovePhase::Holding, 0},
        {99, 74, MovePhase::Holding, 0},
        {99, 75, MovePhase::Shrinking, 0.0f},
        {99, 86, MovePhase::Shrinking, float(11.0 / 12)},
        {99, 87, MovePhase::Source, 0},
        // 100 frames switch to 25: growing 25..49, shrinking 50..74, source from 75.
        {100, 24, MovePhase::Source, 0},
        {100, 25, MovePhase::Growing, 0.0f},
        {100, 49, MovePhase::Growing, 0.96f},
        {100, 50, MovePhase::Shrinking, 0.0f},
        {100, 74, MovePhase::Shrinking, 0.96f},
        {100, 75, MovePhase::Source, 0},
        {101, 50, MovePhase::Holding, 0},
        {101, 51, MovePhase::Shrinking, 0.0f},
        // Lengths of 0 or below and negative or past-the-end indexes show the source.
        {0, 0, MovePhase::Source, 0},
        {-10, 5, MovePhase::Source, 0},
        {48, -5, MovePhase::Source, 0},
        {48, 1000, MovePhase::Source, 0},
        {2147483647, 2147483600, MovePhase::Shrinking, 0.12f},
        {2147483647, 2147483622, MovePhase::Source, 0},
    };
    for (const Case& c : cases) {
        const MovePhase ph = movePhase(c.f, c.n);
        EXPECT_EQ(ph.kind, c.kind) << "n=" << c.n << " f=" << c.f;
        EXPECT_FLOAT_EQ(ph.progress, c.progress) << "n=" << c.n << " f=" << c.f;
    }
}

TEST(SplitMove, StripSizesAndPlacesAreExact) {
    // Sizes worked out by hand from each class's rule; the frame must equal the source
    // with that many copies of its centre strip painted in place.
    struct Case {
        int kind, w, h, n, f, size;
        bool shrinking;
    };
    const Case cases[] = {
        {Split3, 17, 9, 48, 12, 0, false},  // first growing frame: nothing yet
        {Split3, 17, 9, 48, 18, 2, false},  // 17 * 0.5 / 3 = 2.83
        {Split3, 17, 9, 48, 23, 4, false},  // 5.19 -> 5 -> even 4
        {Split3, 17, 9, 48, 24, 4, true},   // shrinking starts at full size
        {Split3, 17, 9, 48, 30, 2, true},     {Split3, 17, 9, 48, 35, 0, true},  // 0.47
        {Split3, 17, 9, 99, 50, 4, false},     // holding: 2 * ((17 / 3) / 2)
        {Split3, 101, 3, 100, 37, 16, false},  // 101 * 0.48 / 3 = 16.16
        {Split3, 101, 3, 137, 60, 32, false},  // holding
        {Split3, 101, 3, 100, 62, 16, true},   // 101 * 0.52 / 3 = 17.5 -> even 16
        {Split2, 17, 9, 48, 18, 4, false},     // 17 * 0.5 * 0.5 = 4.25
        {Split2, 17, 9, 48, 23, 6, false},     // 7.79
        {Split2, 17, 9, 48, 24, 8, true},      // 8.5 -> 8: columns 1..16, column 0 kept
        {Split2, 17, 9, 60, 30, 8, false},     // holding leaves column 16
        {Split2, 17, 9, 48, 35, 0, true},     {Stack3, 9, 17, 48, 18, 2, false},
        {Stack3, 9, 17, 48, 24, 4, true},   // rows 0..11 from the top
        {Stack3, 9, 17, 60, 30, 4, false},  // rows 5..16 from the bottom
        {Stack3, 3, 101, 100, 62, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.kind << " " << c.w << "x" << c.h
                                        << " n=" << c.n << " f=" << c.f);
        auto fx = make(c.kind, c.w, c.h);
        const Frame src = pattern(c.w, c.h);
        EXPECT_EQ(render(*fx, src, c.f, c.n),
                  referenceMove(c.kind, src, c.w, c.h, c.size, c.shrinking));
        const Strip st = referenceStrip(c.kind, c.w, c.h, c.f, c.n);
        EXPECT_EQ(st.size, c.size);
    }
}

TEST(SplitMove, HoldingAt1280LeavesTheLastTwoColumns) {
    const int w = 1280, h = 2;
    auto fx = make(Split3, w, h);
    const Frame src = pattern(w, h);
    const Frame out = render(*fx, src, 30, 60);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Strips of 426 columns, each a copy of source columns 427..852.
            const int from = x < 1278 ? 427 + x % 426 : x;
            ASSERT_EQ(
                0, std::memcmp(&out[(size_t(y) * w + x) * 4], &src[(size_t(y) * w + from) * 4], 4))
                << "column " << x;
        }
    }
}

TEST(SplitMove, EveryFrameOfSeveralClipsOnOddSizes) {
    const int sizes[][2] = {{1, 1}, {3, 2}, {2, 3}, {7, 5}, {17, 9}, {9, 17}, {63, 31}};
    const int lengths[] = {0, 47, 48, 61, 99, 100, 137};
    for (int kind : {Split3, Split2, Stack3}) {
        for (const auto& sz : sizes) {
            auto fx = make(kind, sz[0], sz[1]);
            const Frame src = pattern(sz[0], sz[1], uint32_t(kind + sz[0]));
            for (int n : lengths) {
                for (int f = -3; f <= n + 3; ++f) {
                    const Strip st = referenceStrip(kind, sz[0], sz[1], f, n);
                    const Frame want =
                        referenceMove(kind, src, sz[0], sz[1], st.size, st.shrinking);
                    ASSERT_EQ(render(*fx, src, f, n), want) << "id " << kind << " " << sz[0] << "x"
                                                            << sz[1] << " n=" << n << " f=" << f;
                }
            }
        }
    }
}

TEST(SplitMove, VeryWideFramesKeepTheirStripsInside) {
    // From 2^24 + 3 columns on, the single-precision size of a full strip rounds past the
    // frame's third (or half); the strips are held to the holding size so all copies fit.
    struct Case {
        int kind, w, size;
    };
    const Case cases[] = {{Split3, 16777223, 2 * ((16777223 / 3) / 2)},
                          {Split2, 16777219, 2 * ((16777219 / 2) / 2)}};
    for (const Case& c : cases) {
        auto fx = make(c.kind, c.w, 1);
        const Frame src = pattern(c.w, 1);
        EXPECT_TRUE(render(*fx, src, 24, 48) == referenceMove(c.kind, src, c.w, 1, c.size, true))
            << "id " << c.kind;
    }
}

TEST(SplitMove, IndexAndLengthAreTakenAs32Bits) {
    const Frame src = pattern(17, 9);
    auto fx = make(Split3, 17, 9);
    const long high = 1L << 32;
    EXPECT_EQ(render(*fx, src, high + 18, high + 48), render(*fx, src, 18, 48));
    EXPECT_NE(render(*fx, src, 18, 48), src);
}

TEST(SplitFadeIn, FramesOfSeveralClipsOnOddSizes) {
    const int sizes[][2] = {{1, 1}, {2, 1}, {3, 2}, {17, 9}, {127, 2}, {128, 3}, {641, 2}};
    const int lengths[] = {1, 2, 10, 49, 50, 51, 200};
    for (int kind : {FadeLeft, FadeRight}) {
        for (const auto& sz : sizes) {
            auto fx = make(kind, sz[0], sz[1]);
            const Frame src = pattern(sz[0], sz[1], uint32_t(kind * 7 + sz[0]));
            for (int n : lengths) {
                // Every frame of the fade and a few after it: the fade runs as one vector
                // multiply where that gives the per-pixel products' integers and through
                // tables elsewhere (frame 7 of 10 is one of those), so both are compared.
                std::vector<int> frames{n, n + 1, 199};
                for (int f = 0; f <= std::min(n, 50) + 2; ++f) frames.push_back(f);
                for (int f : frames) {
                    ASSERT_EQ(render(*fx, src, f, n),
                              referenceFade(kind == FadeRight, src, sz[0], sz[1], f, n))
                        << "id " << kind << " " << sz[0] << "x" << sz[1] << " n=" << n
                        << " f=" << f;
                }
            }
        }
    }
}

TEST(SplitFadeIn, FirstAndLastFramesAndTheDivider) {
    const int w = 640, h = 3;
    Frame src(size_t(w) * h * 4);
    for (size_t i = 0; i < src.size(); ++i) src[i] = (i % 4 == 3) ? 7 : 240;  // alpha 7
    for (int kind : {FadeLeft, FadeRight}) {
        SCOPED_TRACE(kind);
        auto fx = make(kind, w, h);
        auto pixel = [&](const Frame& f, int x, int y) {
            const unsigned char* p = &f[(size_t(y) * w + x) * 4];
            return std::vector<int>{p[0], p[1], p[2], p[3]};
        };
        const std::vector<int> black{0, 0, 0, 255}, redTint{240, 240, 255, 255},
            greenTint{240, 255, 240, 255};
        const std::vector<int> fadedOut =
            kind == FadeLeft ? std::vector<int>{0, 0, 20, 255} : std::vector<int>{0, 20, 0, 255};
        for (long n : {30L, 50L, 120L}) {
            // Frame 0: the fading half is black but for its tint.
            const Frame first = render(*fx, src, 0, n);
            // Frame min(n, 50): fully faded in, the plain tint on both halves.
            const Frame last = render(*fx, src, std::min(n, 50L), n);
            for (int y = 0; y < h; ++y) {
                for (int x : {0, 100, 316, 317, 319, 321, 322, 500, 639}) {
                    const bool divider = x >= 317 && x <= 321;
                    const bool fades = (kind == FadeLeft) == (x < 320);
                    const auto tint = x < 320 ? redTint : greenTint;
                    EXPECT_EQ(pixel(first, x, y), divider ? black
                                                  : fades ? fadedOut
                                                          : tint)
                        << "n=" << n << " x=" << x;
                    EXPECT_EQ(pixel(last, x, y), divider ? black : tint) << "n=" << n << " x=" << x;
                }
            }
        }
    }
    // Narrower than 128 columns the divider is 0 wide; at 128 it is column 63.
    auto narrow = make(FadeLeft, 127, 1);
    const Frame src127(127 * 4, 100);
    const Frame out127 = render(*narrow, src127, 60, 50);
    for (int x = 0; x < 127; ++x) EXPECT_NE(out127[size_t(x) * 4 + 1], 0) << x;
    auto wide = make(FadeLeft, 128, 1);
    const Frame out128 = render(*wide, Frame(128 * 4, 100), 60, 50);
    for (int x = 0; x < 128; ++x) EXPECT_EQ(out128[size_t(x) * 4 + 1] == 0, x == 63) << x;
}

TEST(SplitTransitions, LengthsAtOrBelowZeroAndNegativeIndexesShowTheSource) {
    const int w = 17, h = 9;
    const Frame src = pattern(w, h, 3);
    const long cases[][2] = {{0, 0},   {5, 0},   {-1, 0},    {0, -10},     {7, -10},
                             {-5, 48}, {-1, 30}, {-60, 120}, {0, 1L << 32}};
    for (int id = 366; id <= 370; ++id) {
        auto fx = make(id, w, h);
        for (const auto& c : cases) {
            EXPECT_EQ(render(*fx, src, c[0], c[1]), src)
                << "id " << id << " f=" << c[0] << " n=" << c[1];
        }
    }
}

TEST(SplitTransitions, DoEffectAndNullFramesWriteNothing) {
    const int w = 9, h = 5;
    Frame src = pattern(w, h);
    for (int id = 366; id <= 370; ++id) {
        auto fx = make(id, w, h);
        Frame dst(src.size(), 0x5A);
        _tagEffectParams block{};
        block.effectId = id;
        CBaseFilterProc* base = fx.get();
        base->DoEffect(src.data(), dst.data(), &block);
        EXPECT_EQ(dst, Frame(src.size(), 0x5A)) << id;
        fx->DoEffectEx(nullptr, dst.data(), &block, 30, 60, 0.0);
        fx->DoEffectEx(src.data(), nullptr, &block, 30, 60, 0.0);
        EXPECT_EQ(dst, Frame(src.size(), 0x5A)) << id;

        _tagEffectParamsInfo info;
        std::memset(&info, 0x33, sizeof info);
        const _tagEffectParamsInfo before = info;
        base->GetParamsInfo(&info, 0);
        EXPECT_EQ(0, std::memcmp(&info, &before, sizeof info)) << "no parameters: " << id;
    }
}

}  // namespace
}  // namespace morvane
