// Helpers of the layout-effect tests: the shared effect-test helpers, plus colours, whole-
// pixel access and a first-difference report.
#ifndef MORVANE_TESTS_GEOMETRY_LAYOUTS_LAYOUTS_SUPPORT_H
#define MORVANE_TESTS_GEOMETRY_LAYOUTS_LAYOUTS_SUPPORT_H

#include <cstdint>
#include <cstring>
#include <string>

#include "support/effect_test_support.h"

namespace layouts_test {

using namespace effecttest;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

inline uint32_t pixelAt(const Frame& f, std::size_t i) {
    uint32_t v;
    std::memcpy(&v, &f[4 * i], 4);
    return v;
}

inline bool untouched(const Frame& f) {
    for (unsigned char b : f) {
        if (b != kUnwritten) return false;
    }
    return true;
}

// First differing pixel of two frames of width w, as "x,y", or "" when equal.
inline std::string firstDifference(const Frame& a, const Frame& b, int w) {
    if (a.size() != b.size()) return "sizes differ";
    for (std::size_t i = 0; i < a.size() / 4; ++i) {
        if (pixelAt(a, i) != pixelAt(b, i)) {
            return std::to_string(i % w) + "," + std::to_string(i / w);
        }
    }
    return "";
}

}  // namespace layouts_test

#endif
