// Helpers of the mosaic, scan-line, video-wall and grid tests: the shared effect-test
// helpers and pixel access.
#ifndef MORVANE_TESTS_COLOR_MOSAIC_SUPPORT_H
#define MORVANE_TESTS_COLOR_MOSAIC_SUPPORT_H

#include <cstddef>

#include "support/effect_test_support.h"

namespace morvane {
namespace mosaic {

using effecttest::block;
using effecttest::describe;
using effecttest::Frame;
using effecttest::kCanary;
using effecttest::kUnwritten;
using effecttest::noiseFrame;
using effecttest::render;

inline const unsigned char* px(const Frame& f, int w, int x, int y) {
    return f.data() + (static_cast<size_t>(y) * w + x) * 4;
}

}  // namespace mosaic
}  // namespace morvane

#endif
