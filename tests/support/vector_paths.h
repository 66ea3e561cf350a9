// The vector paths a test can run on this processor, and a scope that pins one of them.
#ifndef MORVANE_TESTS_SUPPORT_VECTOR_PATHS_H
#define MORVANE_TESTS_SUPPORT_VECTOR_PATHS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "support/engine_frame.h"
#include "framework/vector_path.h"

namespace testsupport {

// The plain path first, then every vector path the processor has.
inline std::vector<morvane::VectorPath> availablePaths() {
    std::vector<morvane::VectorPath> out;
    for (morvane::VectorPath p :
         {morvane::VectorPath::Plain, morvane::VectorPath::Sse2, morvane::VectorPath::Avx2})
        if (morvane::vectorPathAvailable(p)) out.push_back(p);
    return out;
}

inline const char* pathName(morvane::VectorPath p) {
    return p == morvane::VectorPath::Plain  ? "plain"
           : p == morvane::VectorPath::Sse2 ? "sse2"
                                            : "avx2";
}

// Every routine takes path p while the scope lasts.
class PinnedPath {
public:
    explicit PinnedPath(morvane::VectorPath p) { morvane::pinVectorPathForTests(p); }
    ~PinnedPath() { morvane::unpinVectorPathForTests(); }
    PinnedPath(const PinnedPath&) = delete;
    PinnedPath& operator=(const PinnedPath&) = delete;
};

// A fixture for tests run once per vector path (INSTANTIATE_TEST_SUITE_P over the paths):
// each test takes its path, and is skipped on a processor that lacks it.
class PinnedPathTest : public ::testing::TestWithParam<morvane::VectorPath> {
protected:
    void SetUp() override {
        if (!morvane::vectorPathAvailable(GetParam())) GTEST_SKIP() << "not on this processor";
        morvane::pinVectorPathForTests(GetParam());
    }
    void TearDown() override { morvane::unpinVectorPathForTests(); }
};

// Runs look over frames that together hold every 24-bit colour, once per path, and expects
// every vector path to give the plain path's bytes. The frames are of an odd width (so each
// row ends in a tail shorter than a vector step), with padded rows, canary bytes after the
// pixels and alpha bytes of every value; look returns 0.
inline void expectEveryColourOnEveryPath(const std::function<int(AME_IMAGE*)>& look) {
    constexpr int kWidth = 4093, kHeight = 64;
    constexpr uint32_t kColours = 1u << 24;
    const std::vector<morvane::VectorPath> paths = availablePaths();
    for (uint32_t first = 0; first < kColours; first += kWidth * kHeight) {
        enginetest::Frame in(kWidth, kHeight, 20);
        uint32_t c = first;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x, ++c) {
                const uint32_t v = c % kColours;
                in.set(x, y, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(c * 7 + y)});
            }
        enginetest::Frame want = in;
        {
            PinnedPath pin(morvane::VectorPath::Plain);
            ASSERT_EQ(look(want.image()), 0);
        }
        for (morvane::VectorPath p : paths) {
            if (p == morvane::VectorPath::Plain) continue;
            enginetest::Frame got = in;
            PinnedPath pin(p);
            ASSERT_EQ(look(got.image()), 0);
            ASSERT_EQ(got.bytes(), want.bytes()) << pathName(p) << " from colour " << first;
        }
        ASSERT_TRUE(want.outsideIntact());
    }
}

}  // namespace testsupport

#endif
