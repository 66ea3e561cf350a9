// Helpers of the edge, relief and posterise tests: the shared effect-test helpers, the
// sizes every class meets and whole-pixel access.
#ifndef MORVANE_TESTS_COLOR_EDGES_SUPPORT_H
#define MORVANE_TESTS_COLOR_EDGES_SUPPORT_H

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "support/effect_test_support.h"

namespace morvane {
namespace edges {

using effecttest::block;
using effecttest::flatFrame;
using effecttest::Frame;
using effecttest::kCanary;
using effecttest::kUnwritten;
using effecttest::noiseFrame;
using effecttest::render;
using Pixel = std::array<int, 4>;

struct Size {
    int w, h;
};
// Frame sizes every class must handle: single pixels, single rows and columns, odd sizes.
const Size kSizes[] = {{1, 1}, {1, 3}, {3, 1}, {2, 2}, {2, 5}, {5, 2}, {3, 3}, {7, 5}, {17, 9}};

inline Pixel at(const Frame& f, int w, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return {f[i], f[i + 1], f[i + 2], f[i + 3]};
}

inline void set(Frame& f, int w, int x, int y, Pixel p) {
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    for (int k = 0; k < 4; ++k) f[i + k] = static_cast<unsigned char>(p[k]);
}

}  // namespace edges
}  // namespace morvane

#endif
