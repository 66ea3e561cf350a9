// Helpers of the frame-history tests: distinct deterministic frames, parameter blocks and a
// render call that checks the source stays unchanged and nothing is written past the frame.
#ifndef MORVANE_TESTS_TIME_HISTORY_SUPPORT_H
#define MORVANE_TESTS_TIME_HISTORY_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "morvane/plugin.h"

namespace morvane {
namespace history {

using Frame = std::vector<unsigned char>;
constexpr size_t kCanary = 32;

// A frame of pseudo-random bytes; different seeds give different frames.
inline Frame noiseFrame(int w, int h, uint32_t seed) {
    Frame f(static_cast<size_t>(w) * h * 4);
    uint32_t x = seed * 2654435761u + 977u;
    for (auto& b : f) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(x >> 24);
    }
    return f;
}

// A sequence of count distinct frames.
inline std::vector<Frame> noiseFrames(int w, int h, int count, uint32_t seed = 1) {
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) frames.push_back(noiseFrame(w, h, seed * 1000u + i));
    return frames;
}

inline _tagEffectParams block(int id, std::initializer_list<double> values) {
    _tagEffectParams p;
    std::memset(&p, 0, sizeof p);
    p.effectId = id;
    int i = 0;
    for (double v : values) p.values[i++] = v;
    return p;
}

inline Frame render(CBaseFilterProc& fx, const Frame& src, _tagEffectParams params) {
    Frame in = src;
    Frame dst(src.size() + kCanary, 0xA5);
    fx.DoEffect(in.data(), dst.data(), &params);
    EXPECT_EQ(in, src) << "the source is only read";
    for (size_t i = src.size(); i < dst.size(); ++i) {
        if (dst[i] != 0xA5) {
            ADD_FAILURE() << "write past the frame at byte " << i;
            break;
        }
    }
    dst.resize(src.size());
    return dst;
}

inline uint32_t pixel(const Frame& f, size_t i) {
    uint32_t v;
    std::memcpy(&v, f.data() + 4 * i, 4);
    return v;
}

// Index of the frame in frames equal to f, or -1.
inline int whichFrame(const std::vector<Frame>& frames, const Frame& f) {
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i] == f) return static_cast<int>(i);
    return -1;
}

}  // namespace history
}  // namespace morvane

#endif
