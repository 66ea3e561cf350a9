// Helpers of the frame-history tests: the shared effect-test helpers, sequences of distinct
// frames and a search for a frame among them.
#ifndef MORVANE_TESTS_TIME_HISTORY_SUPPORT_H
#define MORVANE_TESTS_TIME_HISTORY_SUPPORT_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/effect_test_support.h"

namespace morvane {
namespace history {

using effecttest::block;
using effecttest::Frame;
using effecttest::kCanary;
using effecttest::noiseFrame;
using effecttest::render;

// A sequence of count distinct frames.
inline std::vector<Frame> noiseFrames(int w, int h, int count, uint32_t seed = 1) {
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) frames.push_back(noiseFrame(w, h, seed * 1000u + i));
    return frames;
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
