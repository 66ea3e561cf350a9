// Helpers of the blur and glow tests: the shared effect-test helpers, the sizes every blur
// meets and naive references of the two blurs and the screen blend.
#ifndef MORVANE_TESTS_COLOR_BLUR_SUPPORT_H
#define MORVANE_TESTS_COLOR_BLUR_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "morvane/plugin.h"
#include "primitives/stackblur.h"
#include "support/effect_test_support.h"
#include "support/stackblur_reference.h"

namespace morvane {
namespace blurtest {

using effecttest::block;
using effecttest::flatFrame;
using effecttest::Frame;
using effecttest::kCanary;
using effecttest::kUnwritten;
using effecttest::noiseWithAlphaShades;
using effecttest::render;

struct Size {
    int w, h;
};
// Single pixels, single rows and columns, odd sizes.
const Size kSizes[] = {{1, 1}, {1, 3}, {3, 1}, {2, 2}, {2, 5}, {5, 2}, {7, 5}, {17, 9}, {13, 31}};

// The stack blur written out.
using testsupport::stackBlurFrame;
using testsupport::stackBlurLine;

// The box mean written out: every byte, alpha included, is the truncated mean over the
// pixels within r of it in both directions that lie in the frame.
inline Frame boxReference(const Frame& src, int w, int h, long long r) {
    Frame out(src.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const long long x0 = std::max(0LL, x - r), x1 = std::min<long long>(x + r + 1, w);
            const long long y0 = std::max(0LL, y - r), y1 = std::min<long long>(y + r + 1, h);
            for (int k = 0; k < 4; ++k) {
                uint64_t sum = 0;
                for (long long yy = y0; yy < y1; ++yy)
                    for (long long xx = x0; xx < x1; ++xx) sum += src[size_t(yy * w + xx) * 4 + k];
                out[size_t(y * w + x) * 4 + k] =
                    static_cast<unsigned char>(sum / uint64_t((x1 - x0) * (y1 - y0)));
            }
        }
    }
    return out;
}

inline Frame screenReference(const Frame& blurred, const Frame& src) {
    Frame out(src.size());
    for (size_t i = 0; i < src.size(); ++i)
        out[i] = static_cast<unsigned char>(255 - (255u - blurred[i]) * (255u - src[i]) / 255u);
    return out;
}

}  // namespace blurtest
}  // namespace morvane

#endif
