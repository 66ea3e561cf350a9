// The guard of the transition base: what reaches a transition's render, and what the host
// sees when a frame is not rendered, whether render says so or throws.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "framework/effect.h"

namespace morvane {
namespace {

using Frame = std::vector<unsigned char>;

enum class Outcome { Renders, CannotRender, Throws };

// Writes the frame index into every byte, or fails the way it is told to.
class Probe final : public Transition<Probe> {
public:
    using Transition::Transition;
    bool render(const unsigned char*, unsigned char* dst, long frameIndex, long frameCount) {
        ++calls;
        seenCount = frameCount;
        if (outcome == Outcome::Throws) throw std::runtime_error("no frame");
        if (outcome == Outcome::CannotRender) return false;
        std::memset(dst, static_cast<int>(frameIndex), frameBytes());
        return true;
    }
    std::size_t frameBytes() const { return static_cast<std::size_t>(m_nWidth) * m_nHeight * 4; }

    Outcome outcome = Outcome::Renders;
    int calls = 0;
    long seenCount = 0;
};

// Without a bool to return, every frame counts as rendered.
class Silent final : public Transition<Silent> {
public:
    using Transition::Transition;
    void render(const unsigned char*, unsigned char* dst, long frameIndex, long) {
        dst[0] = static_cast<unsigned char>(frameIndex);
    }
};

TEST(TransitionBase, FramesThatCannotBeRenderedShowTheSource) {
    const int w = 3, h = 2;
    const Frame src(static_cast<std::size_t>(w) * h * 4, 0x42);
    struct Case {
        Outcome outcome;
        unsigned char expected;
    };
    for (const Case& c : {Case{Outcome::Renders, 7}, Case{Outcome::CannotRender, 0x42},
                          Case{Outcome::Throws, 0x42}}) {
        Probe fx(w, h);
        fx.outcome = c.outcome;
        Frame in = src, dst(src.size(), 0x11);
        fx.DoEffectEx(in.data(), dst.data(), nullptr, 7, 90, 0.5);
        EXPECT_EQ(fx.calls, 1);
        EXPECT_EQ(fx.seenCount, 90);
        EXPECT_EQ(dst, Frame(src.size(), c.expected)) << static_cast<int>(c.outcome);
        EXPECT_EQ(in, src);
    }
    // In place, a frame that throws leaves the buffer as it was.
    Probe inPlace(w, h);
    inPlace.outcome = Outcome::Throws;
    Frame buffer = src;
    inPlace.DoEffectEx(buffer.data(), buffer.data(), nullptr, 7, 90, 0.0);
    EXPECT_EQ(buffer, src);

    Silent silent(w, h);
    Frame dst(src.size(), 0x11);
    silent.DoEffectEx(const_cast<unsigned char*>(src.data()), dst.data(), nullptr, 5, 9, 0.0);
    EXPECT_EQ(dst[0], 5);
    EXPECT_EQ(dst[1], 0x11);
}

TEST(TransitionBase, NullFramesAndTheOtherEntryPointsDoNothing) {
    const int w = 2, h = 2;
    Probe fx(w, h);
    Frame src(16, 0x42), dst(16, 0x11);
    fx.DoEffectEx(nullptr, dst.data(), nullptr, 1, 10, 0.0);
    fx.DoEffectEx(src.data(), nullptr, nullptr, 1, 10, 0.0);
    _tagEffectParams block{};
    CBaseFilterProc& base = fx;
    base.DoEffect(src.data(), dst.data(), &block);
    EXPECT_EQ(fx.calls, 0);
    EXPECT_EQ(dst, Frame(16, 0x11));

    _tagEffectParamsInfo info;
    std::memset(&info, 0x33, sizeof info);
    const _tagEffectParamsInfo before = info;
    base.GetParamsInfo(&info, 0);
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);

    // The host reaches DoEffectEx through the public base.
    CTimeRelateFilter& host = fx;
    host.DoEffectEx(src.data(), dst.data(), nullptr, 3, 10, 0.0);
    EXPECT_EQ(dst, Frame(16, 3));
}

}  // namespace
}  // namespace morvane
