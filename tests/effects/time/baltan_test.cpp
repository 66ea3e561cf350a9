// Baltan: the after-image mix against a per-channel model of the eight quarter planes, the
// alpha rule, and the reset.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "effects/time/Baltan.h"
#include "history_support.h"

namespace morvane {
namespace {

using namespace history;

// Per channel: plane[cur] = src / 4; out = plane0 + plane1 + plane2 + plane4 with the
// source alpha; plane[cur] = out / 4; cur advances.
struct BaltanModel {
    std::vector<std::array<int, 3>> planes[8];
    int current = 0;

    Frame frame(const Frame& src, bool reset) {
        const size_t n = src.size() / 4;
        if (reset || planes[0].empty()) {
            for (auto& p : planes) p.assign(n, {0, 0, 0});
            current = 0;
        }
        Frame out(src.size());
        for (size_t i = 0; i < n; ++i) {
            for (int c = 0; c < 3; ++c) {
                planes[current][i][c] = src[4 * i + c] / 4;
                const int sum =
                    planes[0][i][c] + planes[1][i][c] + planes[2][i][c] + planes[4][i][c];
                out[4 * i + c] = static_cast<unsigned char>(sum);
                planes[current][i][c] = sum / 4;
            }
            out[4 * i + 3] = src[4 * i + 3];
        }
        current = (current + 1) % 8;
        return out;
    }
};

TEST(Baltan, MixesTheFixedPlanesOverAFrameSequence) {
    for (auto size : {std::array<int, 2>{5, 3}, {1, 1}, {2, 7}}) {
        const int w = size[0], h = size[1];
        const std::vector<Frame> frames = noiseFrames(w, h, 40, 3);
        CBaltan fx(w, h);
        BaltanModel model;
        for (int k = 0; k < 40; ++k) {
            const bool reset = k == 25;
            const Frame out = render(fx, frames[k], block(59, {reset ? 1.0 : 0.0}));
            ASSERT_EQ(out, model.frame(frames[k], reset)) << w << "x" << h << " frame " << k;
            for (size_t i = 0; i < out.size(); ++i) {
                if (i % 4 == 3)
                    ASSERT_EQ(out[i], frames[k][i]) << "alpha is the source's";
                else
                    ASSERT_LE(out[i], 252);
            }
        }
    }
}

TEST(Baltan, FirstFrameAndResetGiveTheQuarteredSource) {
    const int w = 6, h = 4;
    const std::vector<Frame> frames = noiseFrames(w, h, 12, 5);
    auto quartered = [](const Frame& src) {
        Frame q(src);
        for (size_t i = 0; i < q.size(); ++i)
            if (i % 4 != 3) q[i] = src[i] >> 2;
        return q;
    };
    CBaltan fx(w, h);
    EXPECT_EQ(render(fx, frames[0], block(59, {})), quartered(frames[0]));
    for (int k = 1; k < 11; ++k) render(fx, frames[k], block(59, {0.0}));
    // Not exactly 1.0: the history stays.
    EXPECT_NE(render(fx, frames[11], block(59, {0.99999})), quartered(frames[11]));
    EXPECT_EQ(render(fx, frames[11], block(59, {1.0})), quartered(frames[11]));
}

}  // namespace
}  // namespace morvane
